package android.util;

/** The part of Android's Log the glue uses; here the lines go to the standard error. */
public final class Log {
    private Log() {}

    public static int i(String tag, String message) {
        System.err.println(tag + ": " + message);
        return 0;
    }

    public static int w(String tag, String message) {
        System.err.println(tag + ": " + message);
        return 0;
    }

    public static int e(String tag, String message) {
        System.err.println(tag + ": " + message);
        return 0;
    }
}
