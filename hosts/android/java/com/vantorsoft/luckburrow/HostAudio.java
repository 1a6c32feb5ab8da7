package com.vantorsoft.luckburrow;

import android.media.AudioAttributes;
import android.media.MediaPlayer;
import android.media.SoundPool;
import java.io.IOException;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * The game's sound, called by the library on the game's thread with full file paths: one
 * background music on a MediaPlayer, effects on a SoundPool. An effect asked for before its sample
 * has loaded plays when it has. The music's and the effects' volumes (0 to 1, the player's sliders)
 * scale what plays now and what plays later. A file that cannot be played throws; the library
 * logs it.
 */
public final class HostAudio {
    private static final int MAX_STREAMS = 8;

    private static MediaPlayer music;
    private static String musicPath;
    private static SoundPool pool;
    private static final Map<String, Integer> samples = new HashMap<>();
    private static final Set<Integer> loadedSamples = new HashSet<>();
    /** Effect ids the game holds, to the pool's stream ids (0 while waiting for the sample). */
    private static final Map<Integer, Integer> streams = new HashMap<>();
    /** Effects waiting for their sample: effect id, sample, loop. */
    private static final Map<Integer, int[]> waiting = new HashMap<>();
    private static int lastEffect = 0;
    private static float musicVolume = 1;
    private static float effectsVolume = 1;

    private HostAudio() {}

    public static synchronized void preloadMusic(String path) throws IOException {
        musicFor(path);
    }

    public static synchronized void playMusic(String path, boolean loop) throws IOException {
        MediaPlayer player = musicFor(path);
        player.setLooping(loop);
        player.seekTo(0);
        player.start();
    }

    public static synchronized void stopMusic() {
        if (music != null && music.isPlaying()) {
            music.pause();
            music.seekTo(0);
        }
    }

    public static synchronized void pauseMusic() {
        if (music != null && music.isPlaying()) music.pause();
    }

    public static synchronized void resumeMusic() {
        if (music != null && !music.isPlaying()) music.start();
    }

    public static synchronized boolean isMusicPlaying() {
        return music != null && music.isPlaying();
    }

    public static synchronized void setMusicVolume(float volume) {
        musicVolume = volume;
        if (music != null) music.setVolume(volume, volume);
    }

    public static synchronized void setEffectsVolume(float volume) {
        effectsVolume = volume;
        for (int stream : streams.values()) {
            if (stream != 0) pool.setVolume(stream, volume, volume);
        }
    }

    public static synchronized int playEffect(String path, boolean loop) {
        int sample = sampleFor(path);
        int id = ++lastEffect;
        if (loadedSamples.contains(sample)) {
            streams.put(id, play(pool, sample, loop));
        } else {
            streams.put(id, 0);
            waiting.put(id, new int[] {sample, loop ? 1 : 0});
        }
        return id;
    }

    public static synchronized void stopEffect(int id) {
        waiting.remove(id);
        Integer stream = streams.remove(id);
        if (stream != null && stream != 0) pool.stop(stream);
    }

    public static synchronized void pauseAllEffects() {
        if (pool != null) pool.autoPause();
    }

    public static synchronized void resumeAllEffects() {
        if (pool != null) pool.autoResume();
    }

    public static synchronized void stopAllEffects() {
        for (int stream : streams.values()) {
            if (stream != 0) pool.stop(stream);
        }
        streams.clear();
        waiting.clear();
    }

    public static synchronized void preloadEffect(String path) {
        sampleFor(path);
    }

    public static synchronized void unloadEffect(String path) {
        Integer sample = samples.remove(path);
        if (sample == null) return;
        loadedSamples.remove(sample);
        waiting.values().removeIf(w -> w[0] == sample);
        pool.unload(sample);
    }

    private static MediaPlayer musicFor(String path) throws IOException {
        if (music != null && path.equals(musicPath)) return music;
        if (music != null) music.release();
        music = null;
        musicPath = null;
        MediaPlayer player = new MediaPlayer();
        try {
            player.setDataSource(path);
            player.prepare();
            player.setVolume(musicVolume, musicVolume);
        } catch (IOException | RuntimeException e) {
            player.release();
            throw e;
        }
        music = player;
        musicPath = path;
        return player;
    }

    private static int sampleFor(String path) {
        if (pool == null) {
            AudioAttributes attributes = new AudioAttributes.Builder()
                    .setUsage(AudioAttributes.USAGE_GAME)
                    .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                    .build();
            pool = new SoundPool.Builder()
                    .setMaxStreams(MAX_STREAMS)
                    .setAudioAttributes(attributes)
                    .build();
            pool.setOnLoadCompleteListener(HostAudio::loaded);
        }
        Integer sample = samples.get(path);
        if (sample == null) {
            sample = pool.load(path, 1);
            samples.put(path, sample);
        }
        return sample;
    }

    // On the thread the pool reports on: plays what waited for the sample.
    private static synchronized void loaded(SoundPool loader, int sample, int status) {
        if (status != 0) return;
        loadedSamples.add(sample);
        for (Map.Entry<Integer, int[]> entry : new HashMap<>(waiting).entrySet()) {
            int[] wait = entry.getValue();
            if (wait[0] != sample) continue;
            waiting.remove(entry.getKey());
            streams.put(entry.getKey(), play(loader, sample, wait[1] == 1));
        }
    }

    private static int play(SoundPool from, int sample, boolean loop) {
        return from.play(sample, effectsVolume, effectsVolume, 1, loop ? -1 : 0, 1);
    }
}
