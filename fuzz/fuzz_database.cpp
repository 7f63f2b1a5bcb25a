// The configuration database: the bytes as the game's database file, or, when they start like a zip
// archive, as the packed form that holds it; the whole configuration store loads from it.

#include <cstring>

#include "Common/DbHelper.h"
#include "FuzzSupport.h"
#include "config/GlobalData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    bool packed = size >= 2 && std::memcmp(data, "PK", 2) == 0;
    if (packed) {
        fuzz::removeScratch("aircraft.key");
        fuzz::writeScratch("cfg/vortex.dat", data, size);
    } else {
        fuzz::writeScratch("aircraft.key", "0");
        fuzz::writeScratch("cfg/vortex.db", data, size);
    }
    resetEncryptFlag();
    GlobalData::getInstance()->initialize();
    GlobalData::getInstance()->destory();
    fuzz::finishInput();
    return 0;
}
