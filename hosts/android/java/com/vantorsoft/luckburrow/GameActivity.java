package com.vantorsoft.luckburrow;

import android.app.Activity;
import android.os.Build;
import android.os.Bundle;
import android.provider.Settings;
import android.view.Gravity;
import android.widget.TextView;
import android.window.OnBackInvokedDispatcher;
import java.io.File;

/**
 * The one activity: a full-screen drawing surface running the game. At the first launch after an
 * installation or update the assets are unpacked first, on a thread of their own, with their
 * progress shown. Back goes to the game, which answers it (a dialog closed, the machine left, the
 * lobby's question whether to leave); the game ends the activity when the player leaves.
 */
public final class GameActivity extends Activity {
    private GameSurfaceView surface;
    private boolean resumed;
    private final Runnable quit = () -> runOnUiThread(this::finish);

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        String deviceId =
                Settings.Secure.getString(getContentResolver(), Settings.Secure.ANDROID_ID);
        HostStore.attach(getApplicationContext(), deviceId == null ? "" : deviceId, quit);
        // From API level 33 Back comes through the dispatcher (the manifest opts in), before
        // that through onBackPressed.
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.TIRAMISU) {
            getOnBackInvokedDispatcher()
                    .registerOnBackInvokedCallback(
                            OnBackInvokedDispatcher.PRIORITY_DEFAULT, this::back);
        }
        final TextView progress = new TextView(this);
        progress.setGravity(Gravity.CENTER);
        progress.setText("Unpacking\u2026");
        setContentView(progress);
        new Thread(() -> {
            File root = AssetUnpacker.unpack(this, (files, total) -> showProgress(progress, files, total));
            runOnUiThread(() -> startGame(root));
        }, "luckburrow-unpack").start();
    }

    private void showProgress(TextView progress, int files, int total) {
        runOnUiThread(() -> progress.setText("Unpacking\u2026 " + files * 100 / total + " %"));
    }

    private void startGame(File assetRoot) {
        if (isFinishing()) return;
        GameNatives.nativeSetDirectories(
                getFilesDir().getAbsolutePath(), assetRoot.getAbsolutePath());
        surface = new GameSurfaceView(this);
        setContentView(surface);
        if (resumed) surface.onResume();
    }

    @Override
    @SuppressWarnings("deprecation") // below API level 33; the dispatcher's callback from there
    public void onBackPressed() {
        back();
    }

    private void back() {
        if (surface == null) {
            finish();  // still unpacking: there is no game to go back in yet
            return;
        }
        surface.back();
    }

    @Override
    protected void onDestroy() {
        HostStore.detach(quit);
        super.onDestroy();
    }

    @Override
    protected void onPause() {
        super.onPause();
        resumed = false;
        if (surface != null) surface.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        resumed = true;
        if (surface != null) surface.onResume();
    }
}
