#pragma once

#include <string>

// The version queries the game asks the application's main activity. Where a Java VM loaded the
// game's library they call its static methods "getVersionName" and "getVersionCode"; elsewhere the
// answers come from the build. Each query reports whether the platform provides it at all.
class JavaBridge {
public:
    static constexpr const char* kActivityClass = "org/vortex/game/VortexActivity";

    // False when the platform has no such method; `out` is then untouched.
    static bool getVersionName(std::string& out);
    static bool getVersionCode(int& out);
};
