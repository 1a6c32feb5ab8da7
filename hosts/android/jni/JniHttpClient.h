#pragma once
// The game's HTTP client on the platform's own HTTP stack: each request is one call of
// HostHttp.send (JniNames.h) on the client's worker thread, attached to the JVM for the call. TLS,
// redirects (none followed), time-outs and the reply cap are the Java side's to keep, as the
// options say; the request checks, the queue and the delivery on the game's thread are the worker
// client's. A call in progress cannot be interrupted: it runs on a thread of its own, and
// cancelling or shutting down stops waiting for it and drops its reply, so that neither a request
// in flight nor the JVM freezing its threads at exit holds the library's unload or the process's
// end.

#include <jni.h>

#include <memory>

#include "engine/net/WorkerHttpClient.h"

/// HostHttp as looked up at library load (where FindClass sees the application's classes).
class JniHttpTransport {
  public:
    /// Looks HostHttp.send up with env; a missing class or method is logged, and every request
    /// of its clients then fails.
    JniHttpTransport(JavaVM* vm, JNIEnv* env);
    JniHttpTransport(const JniHttpTransport&) = delete;
    JniHttpTransport& operator=(const JniHttpTransport&) = delete;

    /// Frees the global reference (at library unload, with that thread's env).
    void release(JNIEnv* env);
    /// A client with its worker thread, trusting options.caPem, else the PEM file options.caFile
    /// (read now), else the platform's CAs.
    std::shared_ptr<engine::HttpClient> makeClient(engine::HttpClientOptions options) const;

    JavaVM* vm() const { return vm_; }
    jclass owner() const { return owner_; }
    jmethodID send() const { return send_; }

  private:
    JavaVM* vm_;
    jclass owner_ = nullptr;  // a global reference
    jmethodID send_ = nullptr;
};
