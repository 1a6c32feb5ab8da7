package android.view;

import android.content.Context;
import android.os.IBinder;
import android.view.inputmethod.EditorInfo;
import android.view.inputmethod.InputConnection;

/** The part of Android's View the glue uses. */
public class View {
    public View(Context context) {}

    public Context getContext() {
        throw new UnsupportedOperationException("stub");
    }

    public boolean onTouchEvent(MotionEvent event) {
        return false;
    }

    public void setFocusable(boolean focusable) {}

    public void setFocusableInTouchMode(boolean focusable) {}

    public boolean requestFocus() {
        return false;
    }

    public IBinder getWindowToken() {
        throw new UnsupportedOperationException("stub");
    }

    public boolean onCheckIsTextEditor() {
        return false;
    }

    public InputConnection onCreateInputConnection(EditorInfo outAttrs) {
        return null;
    }

    public boolean onKeyPreIme(int keyCode, KeyEvent event) {
        return false;
    }

    public boolean post(Runnable action) {
        return false;
    }

    public boolean postDelayed(Runnable action, long delayMillis) {
        return false;
    }

    public boolean removeCallbacks(Runnable action) {
        return false;
    }
}
