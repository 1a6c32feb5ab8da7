package android.window;

/** Android's OnBackInvokedCallback (API level 33). */
public interface OnBackInvokedCallback {
    void onBackInvoked();
}
