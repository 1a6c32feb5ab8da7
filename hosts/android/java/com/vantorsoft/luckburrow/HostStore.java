package com.vantorsoft.luckburrow;

import android.content.Context;

/** The store, ad and analytics calls of the game (static: the library calls them over JNI). */
public final class HostStore {
    private static volatile Context context;
    private static volatile String deviceId = "";

    private HostStore() {}

    /** The activity's part: the app's context and this device's identifier. */
    static void attach(Context appContext, String identifier) {
        context = appContext;
        deviceId = identifier;
        SandboxStore.attach(appContext);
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

    /** Ads and analytics are not part of this build; their actions are accepted and dropped. */
    public static void easyJavaCall(String action) {}

    public static String easyJavaStringCall(String name) {
        return "deviceid".equals(name) ? deviceId : "";
    }
}
