package javax.microedition.khronos.egl;

/** Android's EGLConfig, as a type. */
public abstract class EGLConfig {}
