package com.vantorsoft.luckburrow;

/** The test host's store: records every call, and has no easyJavaCall. */
public final class HostStore {
    private HostStore() {}

    public static void initialize(boolean enable) {
        HostRecord.record("initialize(" + enable + ")");
    }

    public static void storeOpening() {
        HostRecord.record("storeOpening()");
    }

    public static void buyCurrencyPack(String productId) {
        HostRecord.record("buyCurrencyPack(" + productId + ")");
    }

    public static void getTapjoyFreeCash() {
        HostRecord.record("getTapjoyFreeCash()");
    }

    public static String easyJavaStringCall(String name) {
        HostRecord.record("easyJavaStringCall(" + name + ")");
        return "deviceid".equals(name) ? HostRecord.deviceId : "";
    }
}
