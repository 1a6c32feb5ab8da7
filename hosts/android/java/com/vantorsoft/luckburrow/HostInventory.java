package com.vantorsoft.luckburrow;

/** The balances of coins and boosters, held by the host's store. */
public final class HostInventory {
    private HostInventory() {}

    public static long getCurrencyBalance(String itemId) {
        return SandboxStore.balance(itemId);
    }

    public static long addCurrencyAmount(String itemId, long amount) {
        return SandboxStore.add(itemId, amount);
    }

    public static long removeCurrencyAmount(String itemId, long amount) {
        return SandboxStore.add(itemId, -amount);
    }
}
