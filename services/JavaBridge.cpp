/*
 * Supplies the application's version name and code. With a Java VM present both come from static
 * methods of kActivityClass; otherwise they come from the build's macros. When the Java method is
 * not found, the getters return false and leave `out` untouched.
 */
#include "JavaBridge.h"

#if VORTEX_HAS_JNI
#include "platform/Jni.h"
#endif

#include <cstdlib>

#ifndef VORTEX_VERSION
#define VORTEX_VERSION "0.0.0"
#endif

namespace {

// "major.minor.patch" -> major * 10000 + minor * 100 + patch, so later versions have larger codes.
int versionCodeOf(const char* version)
{
    // Parts that are absent or unreadable stay 0: "1.2.3" gives 10203, "1.2" gives 10200 and "2.x"
    // gives 20000. Minor and patch must stay below 100 for the codes to keep their order.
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
#if VORTEX_HAS_JNI
    if (engine::Jni::getJavaVM()) {
        engine::Jni::StaticMethod method;
        if (!engine::Jni::findStaticMethod(method, kActivityClass, "getVersionName", "()Ljava/lang/String;"))
            return false;
        out = engine::Jni::callStaticString(method);
        return true;
    }
#endif
    out = VORTEX_VERSION;
    return true;
}

bool JavaBridge::getVersionCode(int& out)
{
#if VORTEX_HAS_JNI
    if (engine::Jni::getJavaVM()) {
        engine::Jni::StaticMethod method;
        if (!engine::Jni::findStaticMethod(method, kActivityClass, "getVersionCode", "()I")) return false;
        out = engine::Jni::callStaticInt(method);
        return true;
    }
#endif
#ifdef VORTEX_VERSION_CODE
    out = VORTEX_VERSION_CODE;
#else
    out = versionCodeOf(VORTEX_VERSION);
#endif
    return true;
}
