package android.os;

/** The part of Android's Build the glue uses: the device's API level. */
public final class Build {
    private Build() {}

    public static final class VERSION {
        public static final int SDK_INT = 24;

        private VERSION() {}
    }

    public static final class VERSION_CODES {
        public static final int TIRAMISU = 33;

        private VERSION_CODES() {}
    }
}
