package com.vantorsoft.luckburrow;

/** The test host's balances: records every call. */
public final class HostInventory {
    private HostInventory() {}

    public static long getCurrencyBalance(String itemId) {
        HostRecord.record("getCurrencyBalance(" + itemId + ")");
        return HostRecord.balance(itemId);
    }

    public static long addCurrencyAmount(String itemId, long amount) {
        HostRecord.record("addCurrencyAmount(" + itemId + ", " + amount + ")");
        return HostRecord.add(itemId, amount);
    }

    public static long removeCurrencyAmount(String itemId, long amount) {
        HostRecord.record("removeCurrencyAmount(" + itemId + ", " + amount + ")");
        return HostRecord.add(itemId, -amount);
    }
}
