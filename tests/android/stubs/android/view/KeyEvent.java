package android.view;

/** The part of Android's KeyEvent the glue uses. */
public final class KeyEvent {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int KEYCODE_BACK = 4;
    public static final int KEYCODE_ENTER = 66;
    public static final int KEYCODE_DEL = 67;

    private KeyEvent() {}

    public int getAction() {
        throw new UnsupportedOperationException("stub");
    }

    public int getKeyCode() {
        throw new UnsupportedOperationException("stub");
    }
}
