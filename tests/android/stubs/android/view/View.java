package android.view;

import android.content.Context;

/** The part of Android's View the glue uses. */
public class View {
    public View(Context context) {}

    public Context getContext() {
        throw new UnsupportedOperationException("stub");
    }

    public boolean onTouchEvent(MotionEvent event) {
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
