package com.vantorsoft.luckburrow;

/**
 * The store's events for the game. Any thread may send them; the game handles them on its own
 * thread at its next frame. A purchase or a refund has already changed the balances in
 * HostInventory: the game only redraws them. Sent from a thread of the store's own, an event is
 * followed by FramePacer.wakeAll(), so that a view waiting for nothing draws that frame.
 */
public final class HostStoreEvents {
    private HostStoreEvents() {}

    public static native void marketPurchase(String itemId);

    public static native void marketRefund(String itemId);

    public static native void marketPurchaseStarted(String itemId);

    public static native void billingSupported();

    public static native void billingNotSupported();

    public static native void storeOpened();

    public static native void storeClosed();

    public static native void unexpectedError(String message);

    public static native void goodsBought(String itemId);

    public static native void goodEquipped(String itemId);
}
