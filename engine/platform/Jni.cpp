/*
 * Lets native code look up Java classes and static methods, call them and read the results.
 * setJavaVM has to run first: it stores the VM that getEnv needs and the class loader that later
 * lookups use. findStaticMethod gets its class from findClass and fills a StaticMethod, which the
 * callStatic methods invoke through the environment stored in it. Classes and the loader are held
 * as global references in one Loader behind a mutex, so threads can share them, while a
 * thread_local records which threads have to be detached.
 */
#if VORTEX_HAS_JNI

#include "platform/Jni.h"

#include "base/Log.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

namespace {

// Atomic because getEnv reads it on any thread without taking the Loader's mutex.
std::atomic<JavaVM*> g_vm{nullptr};

// The mutex guards the other fields. The keys of classes are the names exactly as callers pass
// them, with slashes.
struct Loader {
    std::mutex mutex;
    jobject classLoader = nullptr;  // global reference; null: use FindClass
    jmethodID loadClass = nullptr;
    std::unordered_map<std::string, jclass> classes;  // global references, never released
};

Loader& loader()
{
    static Loader* l = new Loader;  // outlives every thread that may still call in at exit
    return *l;
}

// Detaches, when the thread ends, a thread that getEnv attached.
struct Attachment {
    // Stays null on a thread the VM already knew, so such a thread is not detached here.
    JavaVM* vm = nullptr;
    ~Attachment()
    {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// Returns whether an exception was pending. JNI permits only a few calls while one is, so a failed
// lookup is cleared before the next call.
bool clearException(JNIEnv* env)
{
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// A call's exception is a fault of the Java side: say which method threw, then carry on.
bool threw(const Jni::StaticMethod& method)
{
    if (!method.env->ExceptionCheck()) return false;
    method.env->ExceptionDescribe();  // prints and clears
    ENGINE_LOG("Jni: the Java method %s threw; its result is ignored", method.name);
    return true;
}

// Gives a local reference that the caller must delete, or null with no exception pending.
jclass loadLocal(JNIEnv* env, const char* className)
{
    Loader& l = loader();
    jobject classLoader = nullptr;
    jmethodID loadClass = nullptr;
    {
        // The lock covers only the copying of the two fields. Java code run by loadClass could
        // come back into findClass, which would block on the same mutex.
        std::lock_guard<std::mutex> lock(l.mutex);
        classLoader = l.classLoader;
        loadClass = l.loadClass;
    }
    if (!classLoader) {
        jclass found = env->FindClass(className);
        if (clearException(env)) return nullptr;
        return found;
    }
    // ClassLoader.loadClass wants dots where FindClass wants slashes: "org/example/Name" becomes
    // "org.example.Name".
    std::string dotted = className;
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring name = env->NewStringUTF(dotted.c_str());
    if (!name) {
        clearException(env);
        return nullptr;
    }
    jobject found = env->CallObjectMethod(classLoader, loadClass, name);
    env->DeleteLocalRef(name);
    if (clearException(env)) return nullptr;
    return static_cast<jclass>(found);
}

}  // namespace

bool Jni::setJavaVM(JavaVM* vm, const char* anchorClass)
{
    // Stored before getEnv is called, because getEnv reads it.
    g_vm = vm;
    JNIEnv* env = getEnv();
    if (!env || !anchorClass) return false;
    jclass anchor = env->FindClass(anchorClass);
    if (clearException(env) || !anchor) return false;

    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getClassLoader =
        classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject classLoader = getClassLoader ? env->CallObjectMethod(anchor, getClassLoader) : nullptr;
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    clearException(env);

    Loader& l = loader();
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        // A class loaded by the bootstrap loader has none; FindClass then serves as well.
        if (classLoader && loadClass && !l.classLoader) {
            l.classLoader = env->NewGlobalRef(classLoader);
            l.loadClass = loadClass;
        }
        // Looked up first because emplace on an existing key would drop the new global reference
        // without deleting it.
        if (!l.classes.count(anchorClass))
            l.classes.emplace(anchorClass, static_cast<jclass>(env->NewGlobalRef(anchor)));
    }
    for (jobject local : {static_cast<jobject>(anchor), static_cast<jobject>(classClass), classLoader,
                          static_cast<jobject>(loaderClass)})
        if (local) env->DeleteLocalRef(local);
    return true;
}

JavaVM* Jni::getJavaVM() { return g_vm.load(); }

JNIEnv* Jni::getEnv()
{
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    // Only a detached thread can be helped by attaching it; other results, such as an unsupported
    // version, end here.
    if (got != JNI_EDETACHED) {
        ENGINE_LOG("Jni: no environment for this thread (%d)", static_cast<int>(got));
        return nullptr;
    }
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**.
    jint attached = vm->AttachCurrentThread(&env, nullptr);
#else
    jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (attached != JNI_OK) {
        ENGINE_LOG("Jni: cannot attach this thread to the Java VM (%d)", static_cast<int>(attached));
        return nullptr;
    }
    t_attachment.vm = vm;
    return env;
}

jclass Jni::findClass(const char* className)
{
    JNIEnv* env = getEnv();
    if (!env || !className) return nullptr;
    Loader& l = loader();
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        auto it = l.classes.find(className);
        if (it != l.classes.end()) return it->second;
    }
    // Runs without the lock, since loadLocal takes the same mutex. Two threads may therefore load
    // one class at once; both return the reference that emplace kept.
    jclass local = loadLocal(env, className);
    if (!local) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::lock_guard<std::mutex> lock(l.mutex);
    auto inserted = l.classes.emplace(className, global);
    if (!inserted.second) env->DeleteGlobalRef(global);  // another thread was first
    return inserted.first->second;
}

bool Jni::findStaticMethod(StaticMethod& out, const char* className, const char* name, const char* signature)
{
    jclass classId = findClass(className);
    if (!classId || !name || !signature) return false;
    // Not null here: findClass has just succeeded on this thread, which takes an environment.
    JNIEnv* env = getEnv();
    jmethodID methodId = env->GetStaticMethodID(classId, name, signature);
    if (clearException(env) || !methodId) return false;
    // The environment belongs to this thread, so the method must be called on the thread that
    // found it. Only the pointer to the name is kept, so that string must outlive out.
    out.env = env;
    out.classId = classId;
    out.methodId = methodId;
    out.name = name;
    return true;
}

bool Jni::callStaticBoolean(const StaticMethod& method)
{
    // No arguments are passed and JNI does not check the types, so the method must have been found
    // with the signature "()Z". The other calls need "()I", a string result and "()V" in the same
    // way.
    jboolean result = method.env->CallStaticBooleanMethod(method.classId, method.methodId);
    if (threw(method)) return false;
    return result == JNI_TRUE;
}

int Jni::callStaticInt(const StaticMethod& method)
{
    jint result = method.env->CallStaticIntMethod(method.classId, method.methodId);
    if (threw(method)) return 0;
    return static_cast<int>(result);
}

std::string Jni::callStaticString(const StaticMethod& method)
{
    auto text = static_cast<jstring>(method.env->CallStaticObjectMethod(method.classId, method.methodId));
    if (threw(method)) return "";
    std::string out = toString(method.env, text);
    // On a thread that does not return to Java, local references would pile up until it detaches.
    if (text) method.env->DeleteLocalRef(text);
    return out;
}

void Jni::callStaticVoid(const StaticMethod& method)
{
    method.env->CallStaticVoidMethod(method.classId, method.methodId);
    threw(method);
}

bool Jni::registerNatives(const char* className, const JNINativeMethod* methods, int count)
{
    jclass classId = findClass(className);
    if (!classId) {
        ENGINE_LOG("Jni: cannot register natives: no class %s", className);
        return false;
    }
    JNIEnv* env = getEnv();
    if (env->RegisterNatives(classId, methods, count) != JNI_OK) {
        clearException(env);
        ENGINE_LOG("Jni: cannot register the natives of %s", className);
        return false;
    }
    return true;
}

std::string Jni::toString(JNIEnv* env, jstring text)
{
    if (!env || !text) return "";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return "";
    }
    // Modified UTF-8 writes the character U+0000 as two non-zero bytes, so the copy does not stop
    // early at one inside the text.
    std::string out = chars;
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

}  // namespace engine

#endif  // VORTEX_HAS_JNI
