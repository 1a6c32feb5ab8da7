package com.vantorsoft.luckburrow;

import android.app.Activity;
import android.os.Bundle;
import android.provider.Settings;

/** The one activity: a full-screen drawing surface running the game. */
public final class GameActivity extends Activity {
    private GameSurfaceView surface;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        String deviceId =
                Settings.Secure.getString(getContentResolver(), Settings.Secure.ANDROID_ID);
        HostStore.attach(getApplicationContext(), deviceId == null ? "" : deviceId);
        GameNatives.nativeSetDirectories(
                getFilesDir().getAbsolutePath(), AssetUnpacker.unpack(this).getAbsolutePath());
        surface = new GameSurfaceView(this);
        setContentView(surface);
    }

    @Override
    protected void onPause() {
        super.onPause();
        surface.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        surface.onResume();
    }
}
