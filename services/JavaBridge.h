#pragma once

#include <string>

// Answers the questions the game asks the application's Java side. On the desktop the answers come
// from the build; each query reports whether the platform provides it at all.
class JavaBridge {
public:
    // False when the platform has no such method; `out` is then untouched.
    static bool getVersionName(std::string& out);
    static bool getVersionCode(int& out);
};
