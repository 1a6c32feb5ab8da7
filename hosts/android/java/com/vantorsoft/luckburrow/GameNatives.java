package com.vantorsoft.luckburrow;

/** The game library's entry points. All but nativeSetDirectories run on the renderer's thread. */
public final class GameNatives {
    static {
        System.loadLibrary("luckburrow");
    }

    private GameNatives() {}

    /** Where the player's data and the unpacked assets are; before the first nativeInit. */
    public static native void nativeSetDirectories(String dataDir, String assetRoot);

    /**
     * The surface is ready, width × height pixels: the first call starts the game; a later one
     * (the drawing context was lost and the surface re-created) reloads the drawing state.
     */
    public static native void nativeInit(int width, int height);

    /** The surface has a new size in the same drawing context (split screen, a resized window). */
    public static native void nativeResize(int width, int height);

    /**
     * One frame. Returns how many seconds the view may wait before the next one if nothing
     * reaches the game (a touch, a store event, a new surface): 0 for the next frame at once,
     * infinity until something does.
     */
    public static native float nativeRender();

    /** Touches in surface pixels, origin top left. */
    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** Text the platform's keyboard typed into the edit box being edited. */
    public static native void nativeTextInsert(String text);

    /** The keyboard's deletion of the character before the cursor. */
    public static native void nativeTextDelete();

    /** The keyboard's return (or done) key: editing ends. */
    public static native void nativeTextReturn();

    /** The player closed the keyboard: editing ends without return. */
    public static native void nativeKeyboardClosed();

    /** Whether an edit box is being edited: the view shows the keyboard while it is. */
    public static native boolean nativeWantsKeyboard();

    /**
     * The platform's Back: closes the top dialog or takes a screen's way back, else leaves the
     * machine for the lobby, else asks in the lobby whether to leave the game.
     */
    public static native void nativeBack();

    /** The activity went to the background: the game pauses and saves the player's progress. */
    public static native void nativeOnPause();

    public static native void nativeOnResume();
}
