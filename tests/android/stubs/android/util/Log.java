package android.util;

/** The part of Android's Log the glue uses. */
public final class Log {
    private Log() {}

    public static int i(String tag, String message) {
        throw new UnsupportedOperationException("stub");
    }

    public static int w(String tag, String message) {
        throw new UnsupportedOperationException("stub");
    }

    public static int e(String tag, String message) {
        throw new UnsupportedOperationException("stub");
    }
}
