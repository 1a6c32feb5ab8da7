package android.content;

/** The part of Android's SharedPreferences the glue's host classes use. */
public interface SharedPreferences {
    long getLong(String key, long defaultValue);

    Editor edit();

    interface Editor {
        Editor putLong(String key, long value);

        void apply();
    }
}
