// The natives of the bridge test programs (BridgeNatives.java): each calls the game as the game's
// own code does, on the calling Java thread, which plays the game's main thread.

#include "CmgameInterface.h"
#include "Common/Utils.h"
#include "JavaBridge.h"
#include "MobClickCpp.h"
#include "base/Log.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/Jni.h"

#include <climits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Guards g_log, since lines may be logged on one thread while another takes them;
// isMusicEnabledOnNativeThread calls the game from a thread of its own.
std::mutex g_logMutex;
std::vector<std::string> g_log;

void capture(const char* line)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.emplace_back(line);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_BridgeNatives_startGame(JNIEnv* env, jclass, jstring writableDir)
{
    // Both sinks go in first, so that lines logged by the calls below are captured too.
    setGameLogSink(&capture);
    engine::setLogSink(&capture);
    engine::FileUtils::getInstance()->setWritablePath(engine::Jni::toString(env, writableDir));
    setWriteLog(true);
    umeng::MobClickCpp::doNotCallItFromYourCode("bridge-test", "0");
}

JNIEXPORT void JNICALL Java_BridgeNatives_setLogging(JNIEnv*, jclass, jboolean on) { setWriteLog(on == JNI_TRUE); }

// Hands over the lines captured since the last call and leaves the log empty, so each line is
// returned once.
JNIEXPORT jobjectArray JNICALL Java_BridgeNatives_takeLog(JNIEnv* env, jclass)
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        // Swapping keeps the lock short: the Java strings are built after it is released, and
        // logging meanwhile goes to the emptied vector.
        lines.swap(g_log);
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring line = env->NewStringUTF(lines[i].c_str());
        env->SetObjectArrayElement(out, static_cast<jsize>(i), line);
        // The array keeps the string reachable. Without this, local references would pile up until
        // the method returns, one for each line.
        env->DeleteLocalRef(line);
    }
    return out;
}

JNIEXPORT jboolean JNICALL Java_BridgeNatives_isMusicEnabled(JNIEnv*, jclass)
{
    return CmgameInterface::isMusicEnabled() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_BridgeNatives_isMusicEnabledOnNativeThread(JNIEnv*, jclass)
{
    bool enabled = false;
    // A new std::thread is not attached to the Java VM, unlike the caller's thread, so this
    // exercises the bridge from that state. The join must come before the result is read.
    std::thread thread([&enabled] { enabled = CmgameInterface::isMusicEnabled(); });
    thread.join();
    return enabled ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_BridgeNatives_moreGame(JNIEnv*, jclass) { CmgameInterface::moreGame(); }

JNIEXPORT void JNICALL Java_BridgeNatives_exit(JNIEnv*, jclass) { CmgameInterface::exit(); }

JNIEXPORT jstring JNICALL Java_BridgeNatives_versionName(JNIEnv* env, jclass)
{
    std::string name;
    // Null tells Java that the lookup failed, as distinct from an empty name.
    if (!JavaBridge::getVersionName(name)) return nullptr;
    return env->NewStringUTF(name.c_str());
}

JNIEXPORT jint JNICALL Java_BridgeNatives_versionCode(JNIEnv*, jclass)
{
    int code = 0;
    // INT_MIN stands for a failed lookup, so a version code of 0 still counts as an answer.
    return JavaBridge::getVersionCode(code) ? code : INT_MIN;
}

JNIEXPORT void JNICALL Java_BridgeNatives_step(JNIEnv*, jclass)
{
    // Advances the game by one frame of a sixtieth of a second; 60 calls make one second of game
    // time.
    engine::Director::getInstance()->stepLogic(1.0f / 60);
}

JNIEXPORT jboolean JNICALL Java_BridgeNatives_isEnding(JNIEnv*, jclass)
{
    return engine::Director::getInstance()->isEnding() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_BridgeNatives_isAnalyticsRunning(JNIEnv*, jclass)
{
    return umeng::MobClickCpp::isStarted() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
