// The load entry of the game's native library: the Java VM calls it on the thread that loads the
// library, whose class loader knows the application's classes.

#include "CmgameInterface.h"
#include "platform/Jni.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    engine::Jni::setJavaVM(vm, CmgameInterface::kJavaClass);
    CmgameInterface::registerNatives();
    return JNI_VERSION_1_6;
}
