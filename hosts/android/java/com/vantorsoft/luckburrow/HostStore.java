package com.vantorsoft.luckburrow;

import android.content.Context;

/** The store, ad and analytics calls of the game (static: the library calls them over JNI). */
public final class HostStore {
    private static volatile Context context;
    private static volatile String deviceId = "";
    /** What ends the activity when the player leaves the game; null without one. */
    private static volatile Runnable quit;

    private HostStore() {}

    /**
     * The activity's part: the app's context, this device's identifier, and what ends the
     * activity when the player leaves the game (the action "quitgame").
     */
    static void attach(Context appContext, String identifier, Runnable quitAction) {
        context = appContext;
        deviceId = identifier;
        quit = quitAction;
        SandboxStore.attach(appContext);
    }

    /** The activity is gone: its way to end itself goes with it. */
    static void detach(Runnable quitAction) {
        if (quit == quitAction) quit = null;
    }

    public static void initialize(boolean enable) {
        if (enable) HostStoreEvents.billingNotSupported();
    }

    public static void storeOpening() {
        HostStoreEvents.storeOpened();
    }

    public static void buyCurrencyPack(String productId) {
        SandboxStore.buy(productId);
    }

    /** The offer wall is not part of this build. */
    public static void getTapjoyFreeCash() {}

    /**
     * "quitgame" ends the activity (the player chose to leave). Ads and analytics are not part of
     * this build; their actions are accepted and dropped.
     */
    public static void easyJavaCall(String action) {
        Runnable end = quit;
        if ("quitgame".equals(action) && end != null) end.run();
    }

    public static String easyJavaStringCall(String name) {
        return "deviceid".equals(name) ? deviceId : "";
    }
}
