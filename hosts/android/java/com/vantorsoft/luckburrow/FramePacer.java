package com.vantorsoft.luckburrow;

import java.util.Set;
import java.util.concurrent.CopyOnWriteArraySet;

/**
 * When the view draws its next frame. The view renders only when asked: after each frame the
 * game says how long nothing will change on screen (GameNatives.nativeRender), and the pacer asks
 * for the next frame at once, after that wait, or not until something reaches the game (wake).
 * Plain Java, so that the JVM tests drive it as the view does.
 */
final class FramePacer {
    /** What the view does for the pacer: request a frame now, or after a delay. */
    interface Frames {
        void requestNow();

        /** A frame in millis milliseconds; replaces a delayed request made before. */
        void requestAfter(long millis);

        /** Forgets a delayed request. */
        void cancelDelayed();
    }

    private static final Set<FramePacer> awake = new CopyOnWriteArraySet<>();

    private final Frames frames;

    FramePacer(Frames frames) {
        this.frames = frames;
    }

    /** The view is shown: wake() reaches it. */
    void attach() {
        awake.add(this);
    }

    void detach() {
        awake.remove(this);
        frames.cancelDelayed();
    }

    /** After a frame: quietSeconds as nativeRender returned it. */
    void frameDone(float quietSeconds) {
        if (!(quietSeconds > 0)) {
            frames.requestNow();
        } else if (Float.isInfinite(quietSeconds)) {
            frames.cancelDelayed();
        } else {
            frames.requestAfter((long) Math.ceil(quietSeconds * 1000.0));
        }
    }

    /** Something reached the game (input, a store event): the next frame now. */
    void wake() {
        frames.cancelDelayed();
        frames.requestNow();
    }

    /** Wakes every shown view, from any thread (the store's events). */
    static void wakeAll() {
        for (FramePacer pacer : awake) pacer.wake();
    }
}
