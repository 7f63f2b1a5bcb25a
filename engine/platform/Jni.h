#pragma once

// Static calls into the application's Java side. Built where a Java VM can host the game: Android,
// and desktops with a JDK (where a Java program loading the game's library proves the Java side).
// Include only when VORTEX_HAS_JNI is set.

#include <jni.h>

#include <string>

namespace engine {

// Every operation may be called from any thread. A thread the VM does not know is attached on its
// first call and detached when it ends. Lookups that miss leave no Java exception pending and log
// nothing: the caller decides what a missing method means.
class Jni {
public:
    // The static method found by findStaticMethod, ready to call.
    struct StaticMethod {
        JNIEnv* env = nullptr;
        jclass classId = nullptr;  // a global reference, kept for the process
        jmethodID methodId = nullptr;
        const char* name = "";
    };

    // Called once by the library's load entry, on the thread loading the library. `anchorClass`
    // ("org/example/Name") is looked up there, and its class loader serves every later lookup: a
    // thread attached from native code would otherwise see only the system's classes. False when
    // the anchor class is missing; plain FindClass is then used.
    static bool setJavaVM(JavaVM* vm, const char* anchorClass);
    // Null until the library has been loaded by a Java VM.
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread if needed; null without a VM.
    static JNIEnv* getEnv();

    // A global reference to the class (cached), or null when there is no VM or no such class.
    static jclass findClass(const char* className);
    static bool findStaticMethod(StaticMethod& out, const char* className, const char* name, const char* signature);

    // A Java exception thrown by the call is logged and cleared; the result is then false, 0 or "".
    static bool callStaticBoolean(const StaticMethod& method);
    static int callStaticInt(const StaticMethod& method);
    static std::string callStaticString(const StaticMethod& method);
    static void callStaticVoid(const StaticMethod& method);

    // Binds native functions to the class's native methods. False (logged) when that fails.
    static bool registerNatives(const char* className, const JNINativeMethod* methods, int count);

    // Modified UTF-8 of a Java string; "" for null.
    static std::string toString(JNIEnv* env, jstring text);

private:
    Jni() = delete;
};

}  // namespace engine
