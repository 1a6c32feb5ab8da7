package android.content;

/** Android's ContentResolver, as a type. */
public abstract class ContentResolver {}
