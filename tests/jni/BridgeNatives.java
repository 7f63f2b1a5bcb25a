/** The game's side of the bridge as the test programs drive it (tests/jni/BridgeNatives.cpp). */
final class BridgeNatives {
    private BridgeNatives() {}

    static {
        System.loadLibrary("vortex_bridge_test");
    }

    /** Starts analytics writing to {@code writableDir} and captures the game's log lines. */
    static native void startGame(String writableDir);

    static native void setLogging(boolean on);

    /** The log lines written since the last call. */
    static native String[] takeLog();

    static native boolean isMusicEnabled();

    /** isMusicEnabled from a native thread the Java VM did not start. */
    static native boolean isMusicEnabledOnNativeThread();

    static native void moreGame();

    static native void exit();

    /** Null when the activity has no such method. */
    static native String versionName();

    /** Integer.MIN_VALUE when the activity has no such method. */
    static native int versionCode();

    /** One frame of the engine on this thread, the game's main thread. */
    static native void step();

    static native boolean isEnding();

    static native boolean isAnalyticsRunning();
}
