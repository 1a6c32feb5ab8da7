#pragma once
// Java exceptions met by the bridge: each is cleared at once and logged, so no call ever returns
// to Java, or makes the next JNI call, with an exception pending.

#include <jni.h>

/// Clears and logs a pending exception ("jni: <what> threw <exception>"); false when none was
/// pending.
bool clearPendingException(JNIEnv* env, const char* what);
