import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.atomic.AtomicReference;
import java.util.stream.Stream;

import org.vortex.game.CmgameInterface;

/**
 * The Java bridge for real: this program loads the game's bridge library, the game calls the Java
 * class CmgameInterface and the activity's version queries, and the Java side calls back the
 * registered native exitConfirm from a thread of its own, as a dialog would.
 */
public final class BridgeTest extends Checks {
    /** A host as the activity is one, with answers the test sets and the calls it saw. */
    private static final class TestHost implements CmgameInterface.Host {
        volatile boolean music = true;
        volatile boolean throwOnMusic;
        volatile int moreGameCalls;
        final List<Thread> dialogs = new ArrayList<>();
        final AtomicReference<Throwable> dialogFailure = new AtomicReference<>();

        @Override
        public boolean isMusicEnabled() {
            if (throwOnMusic) {
                throw new IllegalStateException("the settings cannot be read");
            }
            return music;
        }

        @Override
        public void moreGame() {
            moreGameCalls++;
        }

        @Override
        public void exitGame() {
            // The player answers yes on the dialog's thread, later.
            Thread dialog = new Thread(() -> {
                try {
                    CmgameInterface.exitConfirm();
                } catch (Throwable t) {
                    dialogFailure.set(t);
                }
            }, "dialog");
            dialogs.add(dialog);
            dialog.start();
        }
    }

    public static void main(String[] args) throws Exception {
        Path dir = Files.createTempDirectory("vortex-bridge");
        try {
            run(dir);
        } finally {
            try (Stream<Path> files = Files.walk(dir)) {
                files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        finish("bridge", "the game called the Java side and was called back");
    }

    private static void run(Path dir) throws InterruptedException, IOException {
        BridgeNatives.startGame(dir.toString());
        BridgeNatives.takeLog();

        // Without a host the Java side still answers.
        check(BridgeNatives.isMusicEnabled(), "without a host music is on");
        BridgeNatives.takeLog();

        TestHost host = new TestHost();
        CmgameInterface.setHost(host);
        host.music = false;
        check(!BridgeNatives.isMusicEnabled(), "the host's false arrives as false");
        String[] log = BridgeNatives.takeLog();
        check(log.length == 2, "two log lines for isMusicEnabled, got " + Arrays.toString(log));
        check(logHas(log, "]>> jni:CmgameInterface::isMusicEnabled() ok"), "found line: " + Arrays.toString(log));
        check(logHas(log, "]>> jni-java: CmgameInterface::isMusicEnabled finish : false"),
                "finish line: " + Arrays.toString(log));
        host.music = true;
        check(BridgeNatives.isMusicEnabled(), "the host's true arrives as true");
        check(BridgeNatives.isMusicEnabledOnNativeThread(), "a native thread is attached and finds the class");

        // A Java exception is cleared: the answer is false and the next call works.
        host.throwOnMusic = true;
        check(!BridgeNatives.isMusicEnabled(), "a throwing host reads as false");
        check(logHas(BridgeNatives.takeLog(), "the Java method isMusicEnabled threw"), "the exception is logged");
        host.throwOnMusic = false;
        check(BridgeNatives.isMusicEnabled(), "the call after an exception works");

        BridgeNatives.takeLog();
        BridgeNatives.moreGame();
        check(host.moreGameCalls == 1, "moreGame reached the host once, got " + host.moreGameCalls);
        log = BridgeNatives.takeLog();
        check(logHas(log, "]>> jni:CmgameInterface::moreGame() ok")
                && logHas(log, "]>> jni-java: CmgameInterface::moreGame finish"),
                "moreGame lines: " + Arrays.toString(log));

        check("9.8.7-test".equals(BridgeNatives.versionName()), "version name, got " + BridgeNatives.versionName());
        check(BridgeNatives.versionCode() == 90807, "version code, got " + BridgeNatives.versionCode());

        // With logging off the bridge says nothing.
        BridgeNatives.setLogging(false);
        BridgeNatives.takeLog();
        BridgeNatives.isMusicEnabled();
        BridgeNatives.moreGame();
        log = BridgeNatives.takeLog();
        check(log.length == 0, "silent with logging off, got " + Arrays.toString(log));
        BridgeNatives.setLogging(true);

        // Leaving: the dialog's thread confirms; the game ends on its own thread's next frame.
        BridgeNatives.exit();
        check(host.dialogs.size() == 1, "exit asked the host once");
        for (Thread dialog : host.dialogs) {
            dialog.join();
        }
        check(host.dialogFailure.get() == null, "exitConfirm is a registered native: " + host.dialogFailure.get());
        check(!BridgeNatives.isEnding() && BridgeNatives.isAnalyticsRunning(),
                "nothing ends on the dialog's thread");
        BridgeNatives.step();
        check(BridgeNatives.isEnding(), "the engine ends at the next frame");
        check(!BridgeNatives.isAnalyticsRunning(), "analytics ended first");
        List<String> lines = Files.readAllLines(dir.resolve("analytics.jsonl"));
        check(!lines.isEmpty() && lines.get(lines.size() - 1).contains("\"event\":\"end\""),
                "the analytics file ends with the end line: " + lines);
    }
}
