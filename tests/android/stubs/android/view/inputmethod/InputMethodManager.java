package android.view.inputmethod;

import android.os.IBinder;
import android.view.View;

/** The part of Android's InputMethodManager the glue uses. */
public final class InputMethodManager {
    public static final int SHOW_IMPLICIT = 1;

    private InputMethodManager() {}

    public boolean showSoftInput(View view, int flags) {
        throw new UnsupportedOperationException("stub");
    }

    public boolean hideSoftInputFromWindow(IBinder windowToken, int flags) {
        throw new UnsupportedOperationException("stub");
    }
}
