package org.vortex.game;

/**
 * The Android activity's version queries as a desktop Java VM can load them: same class, same
 * static methods and signatures, fixed answers the test checks.
 */
public final class VortexActivity {
    private VortexActivity() {}

    public static String getVersionName() {
        return "9.8.7-test";
    }

    public static int getVersionCode() {
        return 90807;
    }
}
