package android.provider;

import android.content.ContentResolver;

/** The part of Android's Settings the glue uses. */
public final class Settings {
    private Settings() {}

    public static final class Secure {
        public static final String ANDROID_ID = "android_id";

        private Secure() {}

        public static String getString(ContentResolver resolver, String name) {
            throw new UnsupportedOperationException("stub");
        }
    }
}
