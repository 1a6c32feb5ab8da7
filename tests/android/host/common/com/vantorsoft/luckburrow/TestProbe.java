package com.vantorsoft.luckburrow;

/** What the test host may ask the library about the game (natives of the test build only). */
public final class TestProbe {
    private TestProbe() {}

    /** The engine's log lines since the last call (the library's load included). */
    public static native String[] takeLog();

    /** "lobby", "machine", "transition" or "other": what the running scene shows. */
    public static native String screen();

    /** The text of the label with that name in the running scene, or null. */
    public static native String labelText(String name);

    /**
     * The centre of a node of the running scene in surface pixels (x, y from the top left), or
     * null: "tag:N" finds a node by tag, anything else by name; a menu stands for its item.
     */
    public static native float[] centreInPixels(String node);

    /** The render backend's handle of a cached image, 0 when it is not cached. */
    public static native long textureHandle(String file);

    /** Textures the render backend holds now. */
    public static native int liveTextures();

    /** Requests the library's HTTP client holds (queued, running, awaiting delivery); -1: none. */
    public static native int pendingRequests();

    /** Plays a sound effect through the game's audio engine; its id, 0 when nothing plays. */
    public static native int playEffect(String name);

    /** The game's random source from now on: a seeded one, so that every run plays the same. */
    public static native void seedRandom(long seed);

    /** Waits up to seconds for the HTTP client's requests, delivering them; true when none is left. */
    public static native boolean awaitRequests(double seconds);

    /**
     * One request through the library's HTTP client (a POST sends a small form; a reply over
     * maxBytes fails, 0 for the client's own cap), waited for: "STATUS BODY" on success,
     * "STATUS ERROR" otherwise.
     */
    public static native String request(String method, String url, int maxBytes);

    /** An edit box of the probe's own starts editing. */
    public static native void beginEditing();

    /** What the keyboard's natives typed into it since, and how its editing ended. */
    public static native String editedText();

    /** Sends a GET through the game's HTTP client and returns at once; its reply is dropped. */
    public static native void sendAndLeave(String url);

    /** A text value of the game's key-value store ("" when absent). */
    public static native String storedText(String key);

    /** The device identifier as the game reads it from the host. */
    public static native String deviceId();

    /** text into the library's own UTF-8 and back. */
    public static native String roundTrip(String text);

    /** Asks the host for a balance from a thread of the library's own; returns what it got. */
    public static native long balanceFromOtherThread(String itemId);

    /** "Class.method signature" of every host method the library calls. */
    public static native String[] hostMethods();

    /** "Class.method signature" of every native the library registers. */
    public static native String[] registeredNatives();
}
