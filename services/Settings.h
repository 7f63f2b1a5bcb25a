#pragma once

#include <string>

// Keys and switches the game needs that must not be fixed in the source: each has a build-time
// default (a CMake cache variable) that an environment variable of the same name overrides at run time.
class Settings {
public:
    static std::string getSaveKey();          // VORTEX_SAVE_KEY: XXTEA key of the save file
    static std::string getAnalyticsAppKey();  // VORTEX_ANALYTICS_APPKEY
    static std::string getCrashAppKey();      // VORTEX_CRASH_APPKEY
    // VORTEX_MUSIC: the desktop's answer to "is music enabled?". "0", "false", "off" or "no" (any
    // case) is off; anything else is on.
    static bool isMusicEnabled();
};
