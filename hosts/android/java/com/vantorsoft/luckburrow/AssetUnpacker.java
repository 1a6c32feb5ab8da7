package com.vantorsoft.luckburrow;

import android.content.Context;
import android.content.res.AssetManager;
import android.util.Log;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.List;

/**
 * The game reads its assets from files: the APK's "assets" folder is copied into the app's files
 * once per installation or update (a marker file names the update copied). The copy takes
 * seconds, so it runs off the UI thread (GameActivity) and reports its progress as it goes.
 */
final class AssetUnpacker {
    private static final String TAG = "luckburrow";

    /** Where the files come from: the APK's assets on a device. */
    interface Source {
        /** The names in a folder ("" the top); empty for a file. */
        String[] list(String path) throws IOException;

        InputStream open(String path) throws IOException;
    }

    /** Files copied so far of the whole; called on the copying thread. */
    interface Progress {
        void copied(int files, int total);
    }

    private AssetUnpacker() {}

    /** Unpacks the APK's assets when this update has not yet; returns the asset root. */
    static File unpack(Context context, Progress progress) {
        final AssetManager assets = context.getAssets();
        Source source =
                new Source() {
                    @Override
                    public String[] list(String path) throws IOException {
                        return assets.list(path);
                    }

                    @Override
                    public InputStream open(String path) throws IOException {
                        return assets.open(path);
                    }
                };
        return unpack(source, new File(context.getFilesDir(), "assets"), updateTimeOf(context),
                progress);
    }

    /** Copies source into root unless root already holds update's copy. */
    static File unpack(Source source, File root, long update, Progress progress) {
        File marker = new File(root, ".unpacked-" + update);
        if (marker.exists()) {
            progress.copied(1, 1);
            return root;
        }
        try {
            List<String> files = new ArrayList<>();
            listFiles(source, "", files);
            byte[] buffer = new byte[64 * 1024];
            for (int i = 0; i < files.size(); ++i) {
                copyFile(source, files.get(i), new File(root, files.get(i)), buffer);
                progress.copied(i + 1, files.size());
            }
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

    private static void listFiles(Source source, String path, List<String> files)
            throws IOException {
        String[] names = source.list(path);
        if (names == null || names.length == 0) {
            if (!path.isEmpty()) files.add(path);
            return;
        }
        for (String name : names) listFiles(source, path.isEmpty() ? name : path + "/" + name, files);
    }

    private static void copyFile(Source source, String path, File target, byte[] buffer)
            throws IOException {
        File folder = target.getParentFile();
        if (folder != null && !folder.isDirectory() && !folder.mkdirs()) {
            throw new IOException("mkdir " + folder);
        }
        try (InputStream in = source.open(path); OutputStream out = new FileOutputStream(target)) {
            for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
        }
    }
}
