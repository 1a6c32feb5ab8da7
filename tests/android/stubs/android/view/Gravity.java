package android.view;

/** The part of Android's Gravity the glue uses. */
public final class Gravity {
    public static final int CENTER = 17;

    private Gravity() {}
}
