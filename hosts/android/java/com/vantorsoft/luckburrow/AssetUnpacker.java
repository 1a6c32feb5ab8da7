package com.vantorsoft.luckburrow;

import android.content.Context;
import android.content.res.AssetManager;
import android.util.Log;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The game reads its assets from files: the APK's "assets" folder is copied into the app's files
 * once per installation or update (a marker file names the update copied).
 */
final class AssetUnpacker {
    private static final String TAG = "luckburrow";

    private AssetUnpacker() {}

    static File unpack(Context context) {
        File root = new File(context.getFilesDir(), "assets");
        File marker = new File(root, ".unpacked-" + updateTimeOf(context));
        if (marker.exists()) return root;
        try {
            copyFolder(context.getAssets(), "", root);
            if (!marker.createNewFile()) Log.w(TAG, "assets: cannot write " + marker);
        } catch (IOException error) {
            Log.e(TAG, "assets: cannot unpack: " + error);
        }
        return root;
    }

    private static long updateTimeOf(Context context) {
        try {
            return context.getPackageManager()
                    .getPackageInfo(context.getPackageName(), 0)
                    .lastUpdateTime;
        } catch (Exception error) {
            return 0;
        }
    }

    private static void copyFolder(AssetManager assets, String path, File target)
            throws IOException {
        String[] names = assets.list(path);
        if (names == null || names.length == 0) {
            copyFile(assets, path, target);
            return;
        }
        if (!target.isDirectory() && !target.mkdirs()) throw new IOException("mkdir " + target);
        for (String name : names) {
            copyFolder(assets, path.isEmpty() ? name : path + "/" + name, new File(target, name));
        }
    }

    private static void copyFile(AssetManager assets, String path, File target)
            throws IOException {
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
            byte[] buffer = new byte[64 * 1024];
            for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
        }
    }
}
