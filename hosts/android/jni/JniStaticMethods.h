#pragma once
// Static Java methods the library calls, looked up once from a table of (class, name, signature):
// at library load, where FindClass sees the application's class loader. Classes are held as
// global references with their method ids. A class or method the host lacks is logged once there
// and its calls are skipped. Calls are made only on the game's thread (the one that runs the
// renderer); a call from another is logged and skipped.

#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "hosts/android/jni/JniNames.h"

class JniStaticMethods {
  public:
    /// Looks every method of table up with env (the loading thread's); owner names the caller in
    /// log lines ("host", "audio").
    JniStaticMethods(JavaVM* vm, JNIEnv* env, const jninames::HostMethod* table, int count,
                     const char* owner);
    JniStaticMethods(const JniStaticMethods&) = delete;
    JniStaticMethods& operator=(const JniStaticMethods&) = delete;

    /// Frees the global references (at library unload, with that thread's env).
    void release(JNIEnv* env);
    /// The game runs on the calling thread from now on.
    void bindToCurrentThread() { gameThread_ = std::this_thread::get_id(); }

    /// The env of the game's thread for a call of method index, or nullptr: the method is
    /// missing (the call is skipped quietly) or the call comes from another thread (logged).
    JNIEnv* envFor(int index) const;
    jclass owner(int index) const { return methods_[index].owner; }
    jmethodID id(int index) const { return methods_[index].id; }
    const char* name(int index) const { return table_[index].name; }

  private:
    struct Method {
        jclass owner = nullptr;  // a global reference, shared by the methods of one class
        jmethodID id = nullptr;
    };

    JavaVM* vm_;
    const jninames::HostMethod* table_;
    const char* who_;
    std::thread::id gameThread_;
    std::vector<Method> methods_;
    std::vector<std::pair<std::string, jclass>> classes_;  // by name, null when missing
};

/// A local reference freed when the scope ends.
class LocalRef {
  public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return ref_; }

  private:
    JNIEnv* env_;
    jobject ref_;
};
