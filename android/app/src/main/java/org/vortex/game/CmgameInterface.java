package org.vortex.game;

/**
 * What the game's native library asks of the Java side: whether music is enabled, the more-games
 * page and the exit question. The activity answers them as the {@link Host}; when the player
 * confirms leaving, {@link #exitConfirm()} tells the native side.
 *
 * <p>The native library calls these static methods from its own thread, by name and signature:
 * {@code isMusicEnabled()Z}, {@code moreGame()V}, {@code exitGame()V}. Keep them as they are.
 */
public final class CmgameInterface {

    /** The application's answers; set by the activity while it lives. */
    public interface Host {
        boolean isMusicEnabled();

        void moreGame();

        /** Asks the player whether to leave; calls {@link CmgameInterface#exitConfirm()} on yes. */
        void exitGame();
    }

    private static volatile Host host;

    private CmgameInterface() {}

    public static void setHost(Host newHost) {
        host = newHost;
    }

    /** True when there is no host to ask: music is on unless the player said otherwise. */
    public static boolean isMusicEnabled() {
        Host h = host;
        return h == null || h.isMusicEnabled();
    }

    public static void moreGame() {
        Host h = host;
        if (h != null) {
            h.moreGame();
        }
    }

    /** With no host there is no one to ask, and the player asked to leave: confirm at once. */
    public static void exitGame() {
        Host h = host;
        if (h == null) {
            exitConfirm();
        } else {
            h.exitGame();
        }
    }

    /**
     * The player confirmed leaving. May be called from any thread; the game ends analytics and
     * then itself at its next frame.
     */
    public static native void exitConfirm();
}
