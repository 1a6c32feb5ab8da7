package android.media;

import java.io.IOException;

/** The part of Android's MediaPlayer the glue's HostAudio uses, to compile it off a device. */
public class MediaPlayer {
    public void setDataSource(String path) throws IOException {}

    public void prepare() throws IOException {}

    public void setLooping(boolean looping) {}

    public void seekTo(int milliseconds) {}

    public void start() {}

    public void pause() {}

    public boolean isPlaying() {
        return false;
    }

    public void setVolume(float left, float right) {}

    public void release() {}
}
