package android.text;

/** The part of Android's InputType the glue uses. */
public final class InputType {
    public static final int TYPE_CLASS_TEXT = 1;

    private InputType() {}
}
