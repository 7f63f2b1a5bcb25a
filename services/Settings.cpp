#include "Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#ifndef VORTEX_SAVE_KEY
#error "VORTEX_SAVE_KEY must be defined by the build"
#endif
#ifndef VORTEX_ANALYTICS_APPKEY
#error "VORTEX_ANALYTICS_APPKEY must be defined by the build"
#endif
#ifndef VORTEX_CRASH_APPKEY
#error "VORTEX_CRASH_APPKEY must be defined by the build"
#endif
#ifndef VORTEX_MUSIC
#error "VORTEX_MUSIC must be defined by the build"
#endif

namespace {

std::string fromEnvironment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : std::string(fallback);
}

}  // namespace

std::string Settings::getSaveKey() { return fromEnvironment("VORTEX_SAVE_KEY", VORTEX_SAVE_KEY); }

std::string Settings::getAnalyticsAppKey()
{
    return fromEnvironment("VORTEX_ANALYTICS_APPKEY", VORTEX_ANALYTICS_APPKEY);
}

std::string Settings::getCrashAppKey() { return fromEnvironment("VORTEX_CRASH_APPKEY", VORTEX_CRASH_APPKEY); }

bool Settings::isMusicEnabled()
{
    std::string value = fromEnvironment("VORTEX_MUSIC", VORTEX_MUSIC);
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    return !(value == "0" || value == "false" || value == "off" || value == "no");
}
