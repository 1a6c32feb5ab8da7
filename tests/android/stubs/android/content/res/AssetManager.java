package android.content.res;

import java.io.IOException;
import java.io.InputStream;

/** The part of Android's AssetManager the glue uses. */
public final class AssetManager {
    private AssetManager() {}

    public String[] list(String path) throws IOException {
        throw new UnsupportedOperationException("stub");
    }

    public InputStream open(String fileName) throws IOException {
        throw new UnsupportedOperationException("stub");
    }
}
