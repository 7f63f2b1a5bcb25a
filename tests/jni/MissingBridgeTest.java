import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * The bridge library in a Java program without the application's classes: every bridge method is
 * missing. The game must carry on, say so in its log only when logging is on, and not end.
 */
public final class MissingBridgeTest extends Checks {
    public static void main(String[] args) throws Exception {
        Path dir = Files.createTempDirectory("vortex-bridge-missing");
        BridgeNatives.startGame(dir.toString());
        BridgeNatives.takeLog();

        check(!BridgeNatives.isMusicEnabled(), "a missing isMusicEnabled reads as false");
        BridgeNatives.moreGame();
        BridgeNatives.exit();
        String[] log = BridgeNatives.takeLog();
        check(log.length == 3, "one line per missing method, got " + Arrays.toString(log));
        check(logHas(log, "]>> jni: CmgameInterface::isMusicEnabled() not exists"),
                "isMusicEnabled: " + Arrays.toString(log));
        check(logHas(log, "]>> jni: CmgameInterface::moreGame() not exists"), "moreGame: " + Arrays.toString(log));
        check(logHas(log, "]>> jni:CmgameInterface::exit not exists"), "exit: " + Arrays.toString(log));
        check(BridgeNatives.versionName() == null, "no version name");
        check(BridgeNatives.versionCode() == Integer.MIN_VALUE, "no version code");

        BridgeNatives.setLogging(false);
        check(!BridgeNatives.isMusicEnabled(), "false with logging off too");
        BridgeNatives.moreGame();
        BridgeNatives.exit();
        log = BridgeNatives.takeLog();
        check(log.length == 0, "silent with logging off, got " + Arrays.toString(log));

        BridgeNatives.step();
        check(!BridgeNatives.isEnding() && BridgeNatives.isAnalyticsRunning(), "a missing exit ends nothing");

        Files.deleteIfExists(dir.resolve("analytics.jsonl"));
        Files.deleteIfExists(dir);
        finish("bridge without the Java side", "every missing method handled");
    }
}
