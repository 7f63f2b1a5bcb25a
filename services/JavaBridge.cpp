#include "JavaBridge.h"

#include <cstdlib>

#ifndef VORTEX_VERSION
#define VORTEX_VERSION "0.0.0"
#endif

namespace {

// "major.minor.patch" -> major * 10000 + minor * 100 + patch, so later versions have larger codes.
int versionCodeOf(const char* version)
{
    int parts[3] = {0, 0, 0};
    const char* p = version;
    for (int i = 0; i < 3 && *p; ++i) {
        char* end = nullptr;
        parts[i] = static_cast<int>(std::strtol(p, &end, 10));
        if (end == p) break;
        p = (*end == '.') ? end + 1 : end;
    }
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

}  // namespace

bool JavaBridge::getVersionName(std::string& out)
{
    out = VORTEX_VERSION;
    return true;
}

bool JavaBridge::getVersionCode(int& out)
{
#ifdef VORTEX_VERSION_CODE
    out = VORTEX_VERSION_CODE;
#else
    out = versionCodeOf(VORTEX_VERSION);
#endif
    return true;
}
