package android.content;

/** The part of Android's Context the glue's host classes use, to compile them off a device. */
public abstract class Context {
    public static final int MODE_PRIVATE = 0;

    public abstract SharedPreferences getSharedPreferences(String name, int mode);
}
