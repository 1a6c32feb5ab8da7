package com.vantorsoft.luckburrow;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** What the test host's classes were asked, and the balances they hold. */
public final class HostRecord {
    /** One call: "method(arguments)" and the thread it came on. */
    public static final class Call {
        public final String text;
        public final Thread thread;

        Call(String text) {
            this.text = text;
            this.thread = Thread.currentThread();
        }

        @Override
        public String toString() {
            return text;
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static final List<String> sounds = new ArrayList<>();
    private static final Map<String, Long> balances = new HashMap<>();
    private static String throwOn = null;
    public static volatile String deviceId = "";

    private HostRecord() {}

    /** Records a call; throws when the test asked this one to throw. */
    static synchronized void record(String text) {
        calls.add(new Call(text));
        if (throwOn != null && text.equals(throwOn)) {
            throwOn = null;
            throw new IllegalStateException("the test host refuses " + text);
        }
    }

    public static synchronized List<Call> calls() {
        return new ArrayList<>(calls);
    }

    /** Records a call of the host's sound (kept apart from the store's calls). */
    static synchronized void recordSound(String text) {
        sounds.add(text);
    }

    public static synchronized List<String> sounds() {
        return new ArrayList<>(sounds);
    }

    /** The next call with exactly this text throws. */
    public static synchronized void throwOnce(String text) {
        throwOn = text;
    }

    public static synchronized long balance(String item) {
        return balances.getOrDefault(item, 0L);
    }

    public static synchronized long add(String item, long amount) {
        long balance = balance(item) + amount;
        balances.put(item, balance);
        return balance;
    }
}
