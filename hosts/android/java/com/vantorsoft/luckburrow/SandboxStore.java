package com.vantorsoft.luckburrow;

import android.content.Context;
import android.content.SharedPreferences;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The store of builds without billing: balances in the app's preferences, and every pack
 * credited at once for nothing. The activity attaches it before the game starts.
 */
final class SandboxStore {
    private static final String PREFERENCES = "luckburrow_sandbox_store";
    /** Coins per pack, by the product id's suffix (as the shop shows them). */
    private static final String[][] COIN_PACKS = {
        {".coins1", "2200"}, {".coins2", "7200"}, {".coins3", "18200"},
        {".coins4", "45000"}, {".coins5", "180000"}, {".coins6", "500000"},
    };
    /** A booster pack: ".x" multiplier "boosters" quantity. */
    private static final Pattern BOOSTER_PACK =
            Pattern.compile("\\.x(2|3|5|10)boosters(\\d{1,4})$");

    private static SharedPreferences preferences;

    private SandboxStore() {}

    static synchronized void attach(Context context) {
        preferences = context.getSharedPreferences(PREFERENCES, Context.MODE_PRIVATE);
    }

    static synchronized long balance(String itemId) {
        return preferences == null ? 0 : preferences.getLong(itemId, 0);
    }

    static synchronized long add(String itemId, long amount) {
        long balance = Math.max(0, balance(itemId) + amount);
        if (preferences != null) preferences.edit().putLong(itemId, balance).apply();
        return balance;
    }

    /** Credits the pack and tells the game, as a billing service does when a purchase clears. */
    static void buy(String productId) {
        HostStoreEvents.marketPurchaseStarted(productId);
        String item = credit(productId);
        if (item == null) {
            HostStoreEvents.unexpectedError("unknown product " + productId);
            return;
        }
        HostStoreEvents.marketPurchase(item);
    }

    private static String credit(String productId) {
        for (String[] pack : COIN_PACKS) {
            if (productId.endsWith(pack[0])) {
                add("currency_coins", Long.parseLong(pack[1]));
                return "currency_coins";
            }
        }
        Matcher booster = BOOSTER_PACK.matcher(productId);
        if (!booster.find()) return null;
        String item = "currency_booster" + booster.group(1) + "x";
        add(item, Long.parseLong(booster.group(2)));
        return item;
    }
}
