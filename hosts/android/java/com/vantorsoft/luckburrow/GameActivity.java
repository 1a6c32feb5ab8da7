package com.vantorsoft.luckburrow;

import android.app.Activity;
import android.os.Bundle;
import android.provider.Settings;
import android.view.Gravity;
import android.widget.TextView;
import java.io.File;

/**
 * The one activity: a full-screen drawing surface running the game. At the first launch after an
 * installation or update the assets are unpacked first, on a thread of their own, with their
 * progress shown.
 */
public final class GameActivity extends Activity {
    private GameSurfaceView surface;
    private boolean resumed;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        String deviceId =
                Settings.Secure.getString(getContentResolver(), Settings.Secure.ANDROID_ID);
        HostStore.attach(getApplicationContext(), deviceId == null ? "" : deviceId);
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
