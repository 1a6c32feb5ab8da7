/*
 * Sends the game's HTTP requests through one static Java method. A transport looks that method up
 * at load and makes clients; a client's worker runs a request in perform, which starts a detached
 * thread for the Java call and waits for the outcome. The two threads share a HostCall: the call
 * thread fills it in under its mutex, and the worker waits on its condition until the call is done
 * or the wait is given up. Clients copy the transport's class reference as a bare handle, so they
 * must end before release frees it.
 */
#include "hosts/android/jni/JniHttpClient.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "hosts/android/jni/JniErrors.h"
#include "hosts/android/jni/JniNames.h"
#include "hosts/android/jni/JniStrings.h"

namespace {

// Java's int parameters hold at most 2147483647, so a larger value is cut to that and a negative
// one becomes 0: 3000000000 gives 2147483647, -5 gives 0.
jint clampedInt(long long value) {
    return static_cast<jint>(std::min<long long>(std::max<long long>(value, 0), INT_MAX));
}

// One call of HostHttp.send, on a thread of its own that nothing joins: the worker waits for its
// reply, or stops waiting when the client shuts down or the request is cancelled. The JVM freezes
// its threads when the process exits (and a call may take its whole time-out), so a client that
// waited for the call itself would keep the process from ending.
struct HostCall {
    // Guards done and response; response is to be read only once done is true.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    engine::HttpResponse response;
};

engine::HttpResponse callHostHttp(JNIEnv* env, jclass owner, jmethodID send,
                                  const engine::HttpClientOptions& limits,
                                  const engine::HttpRequest& request);

class JniHttpClient final : public engine::WorkerHttpClient {
  public:
    JniHttpClient(const JniHttpTransport& transport, const engine::HttpClientOptions& options)
        : WorkerHttpClient(options),
          vm_(transport.vm()),
          owner_(transport.owner()),
          send_(transport.send()) {
        // Comes last, and in the final class, because the worker calls the virtual perform, which
        // reads the fields set above.
        startWorker();
    }
    // Called here and not left to the base's destructor: at this point perform and wakeTransfer
    // still resolve to this class, and the mutex and pointer they use still exist.
    ~JniHttpClient() override { shutdown(); }
    JniHttpClient(const JniHttpClient&) = delete;
    JniHttpClient& operator=(const JniHttpClient&) = delete;

  protected:
    engine::HttpResponse perform(const engine::HttpRequest& request) override;
    void wakeTransfer() override;

  private:
    JavaVM* vm_;
    // Guards only the pointer current_. The call has its own mutex, and the two are taken one
    // after the other, never nested, so they cannot deadlock.
    std::mutex callMutex_;
    std::shared_ptr<HostCall> current_;  // the call the worker waits for
    jclass owner_;
    jmethodID send_;
};

engine::HttpResponse JniHttpClient::perform(const engine::HttpRequest& request) {
    engine::HttpResponse response;
    if (std::string fault = engine::requestFault(request); !fault.empty()) {
        response.error = fault;
        return response;
    }
    // Either is null when the transport's lookup failed at load; the request then fails here,
    // before any thread is started.
    if (owner_ == nullptr || send_ == nullptr) {
        response.error = "the host has no HTTP stack";
        return response;
    }
    // The worker attaches only to hand the call its own reference to the class (the library's
    // is freed at unload, after the worker ended): an idle worker is no thread of the JVM's.
    JNIEnv* env = nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_4, const_cast<char*>("luckburrow-http"), nullptr};
    if (vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        response.error = "the HTTP worker cannot attach to the JVM";
        return response;
    }
    // The call thread may outlive this wait and even the client, so it gets a global reference of
    // its own, which it deletes after the call.
    auto owner = static_cast<jclass>(env->NewGlobalRef(owner_));
    auto call = std::make_shared<HostCall>();
    try {
        // Everything is captured by value, with no pointer to the client: perform can return and
        // the client can be destroyed while the Java call is still running. The shared pointer
        // keeps the HostCall alive for whichever side finishes last.
        std::thread([vm = vm_, owner, send = send_, limits = options(), request, call] {
            JNIEnv* callEnv = nullptr;
            JavaVMAttachArgs callArgs{JNI_VERSION_1_4, const_cast<char*>("luckburrow-http-call"),
                                      nullptr};
            engine::HttpResponse reply;
            if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&callEnv), &callArgs) !=
                JNI_OK) {
                reply.error = "the HTTP call cannot attach to the JVM";
            } else {
                reply = callHostHttp(callEnv, owner, send, limits, request);
                callEnv->DeleteGlobalRef(owner);
                vm->DetachCurrentThread();  // the call's local references go with it
            }
            // Taken only now that the reply is complete, so the slow Java call never holds the
            // mutex the worker needs to wake up and give up.
            std::lock_guard<std::mutex> lock(call->mutex);
            call->response = std::move(reply);
            call->done = true;
            call->finished.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        // No thread started to take the reference over, so it is freed here, while the worker is
        // still attached.
        env->DeleteGlobalRef(owner);
        vm_->DetachCurrentThread();
        response.error = std::string("cannot start the HTTP call: ") + error.what();
        return response;
    }
    vm_->DetachCurrentThread();
    {
        std::lock_guard<std::mutex> lock(callMutex_);
        current_ = call;
    }
    std::unique_lock<std::mutex> lock(call->mutex);
    // The condition is tested before the first sleep, so a reply that arrived before this line is
    // not missed.
    call->finished.wait(lock, [&] { return call->done || stopping() || runningCancelled(); });
    // A finished reply wins over a cancel or shutdown seen at the same moment. Otherwise the call
    // runs on by itself, and what it later writes to the HostCall is dropped with it.
    if (!call->done) {
        response.error = stopping() ? "the client shut down" : "cancelled";
        return response;
    }
    return std::move(call->response);
}

void JniHttpClient::wakeTransfer() {
    std::shared_ptr<HostCall> call;
    {
        std::lock_guard<std::mutex> lock(callMutex_);
        call = current_;
    }
    if (!call) return;
    // The mutex is held for the notification so that it cannot fall between the worker's test of
    // its condition and its going to sleep, where it would be lost.
    std::lock_guard<std::mutex> lock(call->mutex);
    call->finished.notify_all();
}

engine::HttpResponse callHostHttp(JNIEnv* env, jclass owner, jmethodID send,
                                  const engine::HttpClientOptions& limits,
                                  const engine::HttpRequest& request) {
    engine::HttpResponse response;
    jclass stringClass = env->FindClass("java/lang/String");
    // Names and values alternate in one flat array, so three headers need six elements, with
    // header i at 2i and 2i + 1.
    jobjectArray headers = stringClass != nullptr
                               ? env->NewObjectArray(static_cast<jsize>(request.headers.size() * 2),
                                                     stringClass, nullptr)
                               : nullptr;
    jbyteArray body = env->NewByteArray(static_cast<jsize>(request.body.size()));
    // Java has no out-parameters, so the status and the failure text come back in arrays of one
    // element.
    jintArray status = env->NewIntArray(1);
    jobjectArray error =
        stringClass != nullptr ? env->NewObjectArray(1, stringClass, nullptr) : nullptr;
    jstring method = jnistrings::toJava(env, request.method);
    jstring url = jnistrings::toJava(env, request.url);
    jstring ca = jnistrings::toJava(env, limits.caPem);
    // The early returns free no local references: the caller detaches this thread right
    // afterwards, which releases them.
    if (headers == nullptr || body == nullptr || status == nullptr || error == nullptr ||
        method == nullptr || url == nullptr || ca == nullptr) {
        clearPendingException(env, "HostHttp.send");
        response.error = "out of memory";
        return response;
    }
    jsize at = 0;
    for (const auto& [name, value] : request.headers) {
        env->SetObjectArrayElement(headers, at++, jnistrings::toJava(env, name));
        env->SetObjectArrayElement(headers, at++, jnistrings::toJava(env, value));
    }
    env->SetByteArrayRegion(body, 0, static_cast<jsize>(request.body.size()),
                            reinterpret_cast<const jbyte*>(request.body.data()));
    if (clearPendingException(env, "HostHttp.send")) {
        response.error = "out of memory";
        return response;
    }

    const jint connectMs = clampedInt(engine::effectiveTimeoutMilliseconds(
        request.connectTimeoutSeconds, limits.connectTimeoutSeconds));
    const jint totalMs = clampedInt(engine::effectiveTimeoutMilliseconds(
        request.totalTimeoutSeconds, limits.totalTimeoutSeconds));
    const jint cap = clampedInt(static_cast<long long>(
        engine::effectiveReplyCap(request.maxResponseBytes, limits.maxResponseBytes)));
    // The arguments are variadic and unchecked by the compiler: their order and types must follow
    // the signature in kHostHttpSend. This blocks until Java returns.
    auto reply = static_cast<jbyteArray>(env->CallStaticObjectMethod(
        owner, send, method, url, headers, body, connectMs, totalMs, cap, ca, status, error));
    // Must come before the results are read, since most JNI calls are not allowed with an
    // exception pending.
    if (clearPendingException(env, "HostHttp.send")) {
        response.error = "the host's HTTP call threw";
        return response;
    }

    jint code = 0;
    env->GetIntArrayRegion(status, 0, 1, &code);
    auto failure = static_cast<jstring>(env->GetObjectArrayElement(error, 0));
    if (reply != nullptr) {
        const jsize length = env->GetArrayLength(reply);
        // The cap is checked again before the native copy is made. A reply of exactly cap bytes
        // passes; one byte more fails the request.
        if (length > cap) {
            response.error = "reply larger than " + std::to_string(cap) + " bytes";
            return response;
        }
        response.body.resize(static_cast<std::size_t>(length));
        env->GetByteArrayRegion(reply, 0, length, reinterpret_cast<jbyte*>(response.body.data()));
    }
    // A failure text overrides whatever body came with it: the body is dropped and the status is
    // not passed on.
    if (failure != nullptr) {
        response.error = jnistrings::fromJava(env, failure);
        response.body.clear();
        return response;
    }
    response.status = code;
    // Only 200 to 299 succeed. A 302 or 404 fails with "HTTP status 302" or "HTTP status 404", but
    // keeps its status and body for the caller.
    response.succeeded = code >= 200 && code < 300;
    if (!response.succeeded) response.error = "HTTP status " + std::to_string(code);
    return response;
}

}  // namespace

JniHttpTransport::JniHttpTransport(JavaVM* vm, JNIEnv* env) : vm_(vm) {
    const jninames::HostMethod& wanted = jninames::kHostHttpSend;
    jclass local = env->FindClass(wanted.className);
    if (local == nullptr) {
        // A failed FindClass leaves an exception pending, which has to be cleared before further
        // JNI calls.
        env->ExceptionClear();
        engine::log("android: the class %s is missing; HTTP requests will fail", wanted.className);
        return;
    }
    // The local reference ends with the native call that made it; only a global one can be used
    // later and from other threads.
    owner_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    send_ = env->GetStaticMethodID(owner_, wanted.name, wanted.signature);
    if (send_ == nullptr) {
        env->ExceptionClear();
        engine::log("android: the host method %s.%s %s is missing; HTTP requests will fail",
                    wanted.className, wanted.name, wanted.signature);
    }
}

// Clearing both fields makes a second release do nothing, and clients made afterwards fail their
// requests with an error.
void JniHttpTransport::release(JNIEnv* env) {
    if (owner_ != nullptr) env->DeleteGlobalRef(owner_);
    owner_ = nullptr;
    send_ = nullptr;
}

std::shared_ptr<engine::HttpClient> JniHttpTransport::makeClient(
    engine::HttpClientOptions options) const {
    // PEM text given directly wins over the file, which is read here once for the client and not
    // again for each request.
    if (options.caPem.empty() && !options.caFile.empty()) {
        std::optional<std::string> pem = engine::FileUtils::shared().readFile(options.caFile);
        if (pem && !pem->empty())
            options.caPem = std::move(*pem);
        else
            engine::log("http: cannot read the CA file \"%s\"; the platform's CAs are trusted",
                        options.caFile.c_str());
    }
    return std::make_shared<JniHttpClient>(*this, options);
}
