package javax.microedition.khronos.opengles;

/** Android's GL10, as a type. */
public interface GL10 {}
