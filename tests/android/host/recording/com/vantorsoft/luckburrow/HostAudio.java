package com.vantorsoft.luckburrow;

import java.io.File;

/** The test host's sound: records every call with the sound's file name, plays nothing. */
public final class HostAudio {
    private static boolean musicPlaying = false;
    private static int lastEffect = 0;

    private HostAudio() {}

    private static void record(String call) {
        HostRecord.recordSound(call);
    }

    private static String name(String path) {
        if (!new File(path).isFile()) throw new IllegalArgumentException("no file " + path);
        return new File(path).getName();
    }

    public static void preloadMusic(String path) {
        record("preloadMusic(" + name(path) + ")");
    }

    public static void playMusic(String path, boolean loop) {
        record("playMusic(" + name(path) + ", " + loop + ")");
        musicPlaying = true;
    }

    public static void stopMusic() {
        record("stopMusic()");
        musicPlaying = false;
    }

    public static void pauseMusic() {
        record("pauseMusic()");
    }

    public static void resumeMusic() {
        record("resumeMusic()");
    }

    public static boolean isMusicPlaying() {
        return musicPlaying;
    }

    public static int playEffect(String path, boolean loop) {
        record("playEffect(" + name(path) + ", " + loop + ")");
        return ++lastEffect;
    }

    public static void stopEffect(int id) {
        record("stopEffect(" + id + ")");
    }

    public static void pauseAllEffects() {
        record("pauseAllEffects()");
    }

    public static void resumeAllEffects() {
        record("resumeAllEffects()");
    }

    public static void stopAllEffects() {
        record("stopAllEffects()");
    }

    public static void preloadEffect(String path) {
        record("preloadEffect(" + name(path) + ")");
    }

    public static void unloadEffect(String path) {
        record("unloadEffect(" + name(path) + ")");
    }

    public static void setMusicVolume(float volume) {
        record("setMusicVolume(" + volume + ")");
    }

    public static void setEffectsVolume(float volume) {
        record("setEffectsVolume(" + volume + ")");
    }
}
