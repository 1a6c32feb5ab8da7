/*
 * Turns a pending Java exception into one log line and leaves the JNIEnv usable. The exception is
 * taken and cleared first, and only then asked for its description, since that takes further JNI
 * calls which may fail in turn; each such failure is cleared too and replaced by a fixed text.
 */
#include "hosts/android/jni/JniErrors.h"

#include <string>

#include "engine/base/Log.h"
#include "hosts/android/jni/JniStrings.h"

namespace {

// The exception's own description (Throwable.toString), or a placeholder when even that fails.
std::string describe(JNIEnv* env, jthrowable error) {
    jclass objectClass = env->FindClass("java/lang/Object");
    if (objectClass == nullptr) {
        env->ExceptionClear();
        return "an exception";
    }
    // Looked up on Object, yet the call is virtual, so the exception's own toString override runs.
    jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    env->DeleteLocalRef(objectClass);
    if (toString == nullptr) {
        env->ExceptionClear();
        return "an exception";
    }
    auto text = static_cast<jstring>(env->CallObjectMethod(error, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (text != nullptr) env->DeleteLocalRef(text);
        return "an exception whose description threw too";
    }
    std::string description = text != nullptr ? jnistrings::fromJava(env, text) : "an exception";
    // Local references otherwise last until native code returns to Java, so they are freed here to
    // keep repeated errors from filling the table.
    if (text != nullptr) env->DeleteLocalRef(text);
    return description;
}

}  // namespace

bool clearPendingException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable error = env->ExceptionOccurred();
    // The local reference taken above keeps the exception object alive once it is no longer
    // pending.
    env->ExceptionClear();
    const std::string description = describe(env, error);
    env->DeleteLocalRef(error);
    engine::log("jni: %s threw %s", what, description.c_str());
    return true;
}
