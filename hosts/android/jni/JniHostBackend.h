#pragma once
// The game's host over JNI: every HostStore and HostInventory call becomes a call of a static
// method of the host's Java classes (JniNames.h), looked up once at library load
// (JniStaticMethods). A class or method the host lacks is logged once there and its calls are
// skipped: reads give 0 or empty text. A Java exception is cleared and logged. Calls are made
// only on the game's thread (the one that runs the renderer); a call from another is logged and
// skipped.

#include <jni.h>

#include "game/host/HostBackend.h"
#include "hosts/android/jni/JniNames.h"
#include "hosts/android/jni/JniStaticMethods.h"

class JniHostBackend : public HostBackend {
  public:
    /// Looks every host class and method up with env (the loading thread's).
    JniHostBackend(JavaVM* vm, JNIEnv* env);
    ~JniHostBackend() override = default;
    JniHostBackend(const JniHostBackend&) = delete;
    JniHostBackend& operator=(const JniHostBackend&) = delete;

    /// Frees the global references (at library unload, with that thread's env).
    void release(JNIEnv* env) { methods_.release(env); }
    /// The game runs on the calling thread from now on.
    void bindToCurrentThread() { methods_.bindToCurrentThread(); }

    void initialize(bool enable) override;
    void storeOpening() override;
    void buyCurrencyPack(const std::string& productId) override;
    void getTapjoyFreeCash() override;
    void easyJavaCall(const std::string& action) override;
    std::string easyJavaStringCall(const std::string& action) override;
    int64_t getCurrencyBalance(const std::string& itemId) override;
    int64_t addCurrencyAmount(const std::string& itemId, int64_t amount) override;
    int64_t removeCurrencyAmount(const std::string& itemId, int64_t amount) override;

  private:
    void callVoid(jninames::HostMethod::Id method, const std::string* text, const jboolean* flag);
    int64_t callAmount(jninames::HostMethod::Id method, const std::string& itemId,
                       const int64_t* amount);

    JniStaticMethods methods_;
};
