package android.os;

/** Android's Bundle, as a type. */
public final class Bundle {}
