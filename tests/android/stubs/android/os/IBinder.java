package android.os;

/** Android's IBinder, as a type. */
public interface IBinder {}
