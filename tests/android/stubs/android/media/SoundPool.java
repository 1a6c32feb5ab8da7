package android.media;

/** The part of Android's SoundPool the glue's HostAudio uses, to compile it off a device. */
public class SoundPool {
    public interface OnLoadCompleteListener {
        void onLoadComplete(SoundPool soundPool, int sampleId, int status);
    }

    public static class Builder {
        public Builder setMaxStreams(int maxStreams) {
            return this;
        }

        public Builder setAudioAttributes(AudioAttributes attributes) {
            return this;
        }

        public SoundPool build() {
            return new SoundPool();
        }
    }

    public void setOnLoadCompleteListener(OnLoadCompleteListener listener) {}

    public int load(String path, int priority) {
        return 0;
    }

    public boolean unload(int sampleId) {
        return false;
    }

    public int play(int sampleId, float left, float right, int priority, int loop, float rate) {
        return 0;
    }

    public void stop(int streamId) {}

    public void setVolume(int streamId, float left, float right) {}

    public void autoPause() {}

    public void autoResume() {}
}
