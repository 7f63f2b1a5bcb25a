// The save file: the bytes as a plain save, as an enciphered one, and enciphered by us so that the
// JSON behind the cipher is reached too. Whatever loads must come back unchanged from a save and a
// second load.

#include <cmath>
#include <map>
#include <string>

#include "Common/DbHelper.h"
#include "Common/Xxtea.h"
#include "FuzzSupport.h"
#include "Settings.h"
#include "progress/GameData.h"

namespace {

struct Snapshot {
    std::map<std::string, int32_t> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
};

Snapshot snapshot(const GameData& store) { return {store.intValues, store.floatValues, store.stringValues}; }

void useEnciphered(bool on)
{
    if (on)
        fuzz::removeScratch("aircraft.key");
    else
        fuzz::writeScratch("aircraft.key", "0");
    resetEncryptFlag();
}

// Floats are kept as hundredths: a float holds every hundredth exactly below 2^23 of them; above,
// a save may move the value by a unit in its last place.
bool sameFloat(float a, float b)
{
    if (a == b) return true;
    return std::fabs(a) >= 83886.0f && std::fabs(a - b) <= std::fabs(a) * 4e-7f;
}

void roundTrip(GameData& store)
{
    Snapshot before = snapshot(store);
    if (!store.saveFile()) return;  // logged; the old file stays
    store.reset();
    if (!store.loadData()) fuzz::fail("a save the game wrote does not load");
    Snapshot after = snapshot(store);
    if (after.ints != before.ints) fuzz::fail("an integer changed on save and load");
    if (after.strings != before.strings) fuzz::fail("a text changed on save and load");
    if (after.floats.size() != before.floats.size()) fuzz::fail("floats were lost on save and load");
    for (const auto& [key, value] : before.floats)
        if (!sameFloat(value, after.floats[key])) fuzz::fail("a float changed on save and load");
}

void loadAndRoundTrip(const std::string& file, const uint8_t* data, size_t size)
{
    GameData& store = *GameData::getInstance();
    fuzz::writeScratch(file, data, size);
    store.reset();
    if (store.loadData()) roundTrip(store);
    fuzz::removeScratch(file);
    fuzz::removeScratch(file + ".bad");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    useEnciphered(false);
    loadAndRoundTrip("pelkor.json", data, size);

    useEnciphered(true);
    loadAndRoundTrip("pelkor.bin", data, size);
    std::vector<unsigned char> cipher = encipherText(std::string(reinterpret_cast<const char*>(data), size),
                                                     Settings::getSaveKey());
    loadAndRoundTrip("pelkor.bin", cipher.data(), cipher.size());
    fuzz::finishInput();
    return 0;
}
