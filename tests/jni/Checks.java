/**
 * The checks the bridge test programs share (they extend it): each failure is printed, and the exit
 * status says whether there was any.
 */
class Checks {
    private static int failures;

    protected Checks() {}

    static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAIL: " + what);
        }
    }

    static boolean logHas(String[] log, String text) {
        for (String line : log) {
            if (line.contains(text)) {
                return true;
            }
        }
        return false;
    }

    /** Ends the program: status 1 after any failure, else prints {@code passed}. */
    static void finish(String program, String passed) {
        if (failures > 0) {
            System.err.println(program + ": " + failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println(program + ": " + passed);
    }
}
