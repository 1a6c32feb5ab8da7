package android.view;

/** The part of Android's MotionEvent the glue uses. */
public final class MotionEvent {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    private MotionEvent() {}

    public int getPointerCount() {
        throw new UnsupportedOperationException("stub");
    }

    public int getPointerId(int index) {
        throw new UnsupportedOperationException("stub");
    }

    public float getX(int index) {
        throw new UnsupportedOperationException("stub");
    }

    public float getY(int index) {
        throw new UnsupportedOperationException("stub");
    }

    public int getActionIndex() {
        throw new UnsupportedOperationException("stub");
    }

    public int getActionMasked() {
        throw new UnsupportedOperationException("stub");
    }
}
