// The library's entry points: JNI_OnLoad keeps the JVM, looks the host classes up and registers
// the natives of GameNatives (renderer, touch, keys and life cycle) and HostStoreEvents (the
// store's events) from the one table below; the natives translate Java's arguments and hand over
// to the GameSession.

#include <jni.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "hosts/android/jni/GameSession.h"
#include "hosts/android/jni/JniAudioEngine.h"
#include "hosts/android/jni/JniErrors.h"
#include "hosts/android/jni/JniHostBackend.h"
#include "hosts/android/jni/JniHttpClient.h"
#include "hosts/android/jni/JniNames.h"
#include "hosts/android/jni/JniStrings.h"
#include "hosts/android/jni/Platform.h"

namespace {

// The library's state for the whole process, reached through bridge(). The session also gets host
// and audio, and a factory that holds http, so these objects may have owners besides the bridge.
struct Bridge {
    JavaVM* vm = nullptr;
    std::shared_ptr<JniHostBackend> host;
    std::shared_ptr<JniHttpTransport> http;
    std::shared_ptr<JniAudioEngine> audio;
    GameSession session;
    StoreEventQueue events;
    // The thread that last passed nativeInit. onGameThread compares against it, while host and
    // audio are told of it separately, so the three must change together.
    std::thread::id gameThread;
    // nativeInit calls one at a time: a second waits for the first, then finds the game started.
    std::mutex initMutex;
};

// Made at load and never destroyed: the JVM may call in while the process exits.
Bridge& bridge() {
    // The initialisation of a local static runs once even if several threads arrive together;
    // later calls return the same object.
    static Bridge* instance = new Bridge;
    return *instance;
}

// Whether a native that drives the game runs on the game's thread; logs when it does not.
bool onGameThread(const char* native) {
    Bridge& b = bridge();
    // The session must have started as well, since before nativeInit no thread has been recorded
    // as the game's.
    if (b.session.isStarted() && std::this_thread::get_id() == b.gameThread) return true;
    if (!b.session.isStarted())
        engine::log("android: %s before the renderer was initialised; skipped", native);
    else
        engine::log("android: %s called off the game's thread; skipped", native);
    return false;
}

// --- GameNatives ---------------------------------------------------------------------------------

void JNICALL setDirectories(JNIEnv* env, jclass, jstring dataDir, jstring assetRoot) {
    // The directories have to arrive before nativeInit starts the session; a later call changes
    // nothing.
    if (bridge().session.isStarted()) {
        engine::log("android: the directories are set before the game starts; ignored");
        return;
    }
    bridge().session.setDirectories(jnistrings::fromJava(env, dataDir),
                                    jnistrings::fromJava(env, assetRoot));
}

void JNICALL initRenderer(JNIEnv*, jclass, jint width, jint height) {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.initMutex);
    const std::thread::id self = std::this_thread::get_id();
    // A new view (the activity was made again) brings a renderer thread of its own, after the
    // old view paused the game; another thread while the game runs would take the renderer from
    // the thread drawing with it.
    const bool newThread = b.session.isStarted() && self != b.gameThread;
    if (newThread && !b.session.isInBackground()) {
        engine::log(
            "android: nativeInit called off the game's thread while the game runs; refused");
        return;
    }
    // The renderer's thread is the game's from now on.
    b.gameThread = self;
    // Both are rebound before the session starts or reloads, because they skip calls from a thread
    // other than the one they are bound to, and the session may call them at once.
    if (b.host) b.host->bindToCurrentThread();
    if (b.audio) b.audio->bindToCurrentThread();
    if (!b.session.isStarted()) {
        b.session.start(width, height);
        return;
    }
    // Reached by each later nativeInit that is let through, on the old thread or a new one: the
    // game goes on and only its surface is set up again.
    b.session.reloadSurface(width, height);
    // The new view's resume may have come before its surface, and was skipped.
    if (newThread) b.session.enterForeground();
}

void JNICALL resizeSurface(JNIEnv*, jclass, jint width, jint height) {
    if (!onGameThread("nativeResize")) return;
    // A surface without area is refused here, so the session never gets a zero or negative size
    // from a resize.
    if (width <= 0 || height <= 0) {
        engine::log("android: a surface of %d x %d; ignored", static_cast<int>(width),
                    static_cast<int>(height));
        return;
    }
    bridge().session.resize(width, height);
}

// Runs one frame and returns how long the game can stay quiet before it needs the next; 0 asks for
// a frame at once.
jfloat JNICALL renderFrame(JNIEnv*, jclass) {
    if (!onGameThread("nativeRender")) return 0;
    Bridge& b = bridge();
    // The events posted since the last frame are taken out of the queue and handed to the step,
    // which brings them from the store's threads onto the game's.
    const double quiet = b.session.step(b.events.take());
    // An event posted during the step (the store answers at once) wants the next frame now.
    if (b.events.hasEvents()) return 0;
    // Converting a double beyond the float range is undefined in C++, so such a wait becomes
    // infinity: 1e300 gives infinity, 0.25 stays 0.25.
    return quiet > std::numeric_limits<jfloat>::max() ? std::numeric_limits<jfloat>::infinity()
                                                      : static_cast<jfloat>(quiet);
}

// Joins three parallel arrays into one list of touches. Ids {4, 7} with xs {10, 30} and ys {20,
// 40} give {4, 10, 20} and {7, 30, 40}. Null arrays, unequal lengths or a failed read give an
// empty list, never a partial one.
std::vector<PixelTouch> readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (ids == nullptr || xs == nullptr || ys == nullptr) return {};
    const jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != count || env->GetArrayLength(ys) != count) {
        engine::log("android: touches with %d ids and %d, %d positions; ignored",
                    static_cast<int>(count), static_cast<int>(env->GetArrayLength(xs)),
                    static_cast<int>(env->GetArrayLength(ys)));
        return {};
    }
    // The arrays are copied out in one go each, so nothing stays pinned in the JVM and there is
    // nothing to release.
    std::vector<jint> id(static_cast<std::size_t>(count));
    std::vector<jfloat> x(id.size()), y(id.size());
    env->GetIntArrayRegion(ids, 0, count, id.data());
    env->GetFloatArrayRegion(xs, 0, count, x.data());
    env->GetFloatArrayRegion(ys, 0, count, y.data());
    if (clearPendingException(env, "reading touches")) return {};
    std::vector<PixelTouch> touches;
    for (std::size_t i = 0; i < id.size(); ++i) touches.push_back({id[i], x[i], y[i]});
    return touches;
}

// A finger going down or up comes alone, as plain values, and is wrapped in a list of one; moves
// and cancels come as arrays and go through readTouches.
void JNICALL touchBegan(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    if (!onGameThread("nativeTouchesBegin")) return;
    bridge().session.touches(GameSession::TouchPhase::Began, {{id, x, y}});
}

void JNICALL touchesMoved(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!onGameThread("nativeTouchesMove")) return;
    bridge().session.touches(GameSession::TouchPhase::Moved, readTouches(env, ids, xs, ys));
}

void JNICALL touchEnded(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    if (!onGameThread("nativeTouchesEnd")) return;
    bridge().session.touches(GameSession::TouchPhase::Ended, {{id, x, y}});
}

void JNICALL touchesCancelled(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!onGameThread("nativeTouchesCancel")) return;
    bridge().session.touches(GameSession::TouchPhase::Cancelled, readTouches(env, ids, xs, ys));
}

void JNICALL typed(JNIEnv* env, jclass, jstring text) {
    if (onGameThread("nativeTextInsert")) bridge().session.typed(jnistrings::fromJava(env, text));
}

// Java calls each key's native without arguments, so the key is a template parameter: each
// instantiation is a separate function with its own address for the table.
template <GameSession::Key key>
void JNICALL pressed(JNIEnv*, jclass) {
    if (onGameThread("nativeTextKey")) bridge().session.key(key);
}

jboolean JNICALL wantsKeyboard(JNIEnv*, jclass) {
    // Off the game's thread the answer is no, and the session is not asked.
    if (!onGameThread("nativeWantsKeyboard")) return JNI_FALSE;
    return bridge().session.wantsKeyboard() ? JNI_TRUE : JNI_FALSE;
}

void JNICALL back(JNIEnv*, jclass) {
    if (onGameThread("nativeBack")) bridge().session.back();
}

// This has to reach the session before a new view's nativeInit, which is refused from another
// thread unless the game is in the background.
void JNICALL paused(JNIEnv*, jclass) {
    if (onGameThread("nativeOnPause")) bridge().session.enterBackground();
}

// A resume from a new view's thread before its nativeInit is dropped by the thread check;
// initRenderer makes up for it.
void JNICALL resumed(JNIEnv*, jclass) {
    if (onGameThread("nativeOnResume")) bridge().session.enterForeground();
}

// --- HostStoreEvents: any thread, delivered at the next frame -----------------------------------

template <StoreEvent::Kind kind>
void JNICALL postWithText(JNIEnv* env, jclass, jstring text) {
    bridge().events.post({kind, jnistrings::fromJava(env, text)});
}

// For events that carry nothing: the text is left empty.
template <StoreEvent::Kind kind>
void JNICALL post(JNIEnv*, jclass) {
    bridge().events.post({kind, {}});
}

constexpr char kText[] = "(Ljava/lang/String;)V";
constexpr char kNone[] = "()V";
constexpr char kTouch[] = "(IFF)V";
constexpr char kTouches[] = "([I[F[F)V";

// Pairs a method with its class, so that one table can serve several classes; registerNatives
// picks out the rows of one.
struct Registration {
    const char* className;
    JNINativeMethod method;
};

// JNINativeMethod takes non-const text it never writes.
Registration native(const char* className, const char* name, const char* signature,
                    void* function) {
    // Only the pointers are stored, so the texts must last as long as the table; string literals
    // and the constants above do.
    return {className, {const_cast<char*>(name), const_cast<char*>(signature), function}};
}

template <class Function>
void* address(Function* function) {
    // JNI takes a native as an untyped pointer. The template accepts whatever function type it is
    // given, so the compiler does not compare it with the signature text.
    return reinterpret_cast<void*>(function);
}

using jninames::kGameNatives;
using jninames::kHostStoreEvents;

// Names and signatures as the Java classes declare them.
const Registration kNatives[] = {
    native(kGameNatives, "nativeSetDirectories", "(Ljava/lang/String;Ljava/lang/String;)V",
           address(setDirectories)),
    native(kGameNatives, "nativeInit", "(II)V", address(initRenderer)),
    native(kGameNatives, "nativeResize", "(II)V", address(resizeSurface)),
    native(kGameNatives, "nativeRender", "()F", address(renderFrame)),
    native(kGameNatives, "nativeTouchesBegin", kTouch, address(touchBegan)),
    native(kGameNatives, "nativeTouchesMove", kTouches, address(touchesMoved)),
    native(kGameNatives, "nativeTouchesEnd", kTouch, address(touchEnded)),
    native(kGameNatives, "nativeTouchesCancel", kTouches, address(touchesCancelled)),
    native(kGameNatives, "nativeTextInsert", kText, address(typed)),
    native(kGameNatives, "nativeTextDelete", kNone, address(pressed<GameSession::Key::Delete>)),
    native(kGameNatives, "nativeTextReturn", kNone, address(pressed<GameSession::Key::Return>)),
    native(kGameNatives, "nativeKeyboardClosed", kNone, address(pressed<GameSession::Key::Closed>)),
    native(kGameNatives, "nativeWantsKeyboard", "()Z", address(wantsKeyboard)),
    native(kGameNatives, "nativeBack", kNone, address(back)),
    native(kGameNatives, "nativeOnPause", kNone, address(paused)),
    native(kGameNatives, "nativeOnResume", kNone, address(resumed)),
    native(kHostStoreEvents, "marketPurchase", kText, address(postWithText<StoreEvent::kPurchase>)),
    native(kHostStoreEvents, "marketRefund", kText, address(postWithText<StoreEvent::kRefund>)),
    native(kHostStoreEvents, "marketPurchaseStarted", kText,
           address(postWithText<StoreEvent::kPurchaseStarted>)),
    native(kHostStoreEvents, "billingSupported", kNone,
           address(post<StoreEvent::kBillingSupported>)),
    native(kHostStoreEvents, "billingNotSupported", kNone,
           address(post<StoreEvent::kBillingNotSupported>)),
    native(kHostStoreEvents, "storeOpened", kNone, address(post<StoreEvent::kStoreOpened>)),
    native(kHostStoreEvents, "storeClosed", kNone, address(post<StoreEvent::kStoreClosed>)),
    native(kHostStoreEvents, "unexpectedError", kText,
           address(postWithText<StoreEvent::kUnexpectedError>)),
    native(kHostStoreEvents, "goodsBought", kText, address(postWithText<StoreEvent::kGoodsBought>)),
    native(kHostStoreEvents, "goodEquipped", kText,
           address(postWithText<StoreEvent::kGoodEquipped>)),
};

// Registers the natives of one class; a class or method the Java side lacks is logged.
void registerNatives(JNIEnv* env, const char* className) {
    std::vector<JNINativeMethod> methods;
    for (const Registration& entry : kNatives)
        if (std::strcmp(entry.className, className) == 0) methods.push_back(entry.method);
    jclass owner = env->FindClass(className);
    if (owner == nullptr) {
        // The pending exception must go before the next JNI call, since the caller carries on with
        // the next class.
        env->ExceptionClear();
        engine::log("android: the class %s is missing; its natives are not registered", className);
        return;
    }
    // All at once: RegisterNatives refuses the whole table when one method is not declared.
    if (env->RegisterNatives(owner, methods.data(), static_cast<jint>(methods.size())) != 0) {
        // A refused table leaves an exception pending. It is cleared and loading goes on, but
        // Java's calls to the natives of this class will then fail.
        clearPendingException(env, "registering the natives");
        engine::log("android: the natives of %s do not match its declarations", className);
    }
    env->DeleteLocalRef(owner);
}

}  // namespace

// Gives the registration table without the function addresses, in the same order. The list is
// built on the first call and kept, so the returned pointer stays valid; its texts are the table's
// own.
const jninames::NativeEntry* jninames::nativeEntries(std::size_t* count) {
    static const std::vector<NativeEntry> entries = [] {
        std::vector<NativeEntry> all;
        for (const Registration& entry : kNatives)
            all.push_back({entry.className, entry.method.name, entry.method.signature});
        return all;
    }();
    *count = entries.size();
    return entries.data();
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    // Without an env nothing can be looked up, and returning JNI_ERR makes the load of the library
    // fail in Java.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return JNI_ERR;
    // Comes before the lookups below, which log each class or method they miss.
    platform::installLog();
    Bridge& b = bridge();
    b.vm = vm;
    // These three look up Java classes by name, which has to happen during the load: on a thread
    // attached later from native code, FindClass would not see the application's classes.
    b.host = std::make_shared<JniHostBackend>(vm, env);
    b.http = std::make_shared<JniHttpTransport>(vm, env);
    b.audio = std::make_shared<JniAudioEngine>(vm, env);
    HostServices services;
    services.host = b.host;
    services.audio = b.audio;
    // Holds its own shared pointer to the transport, so the transport object lasts as long as the
    // session keeps this factory.
    services.makeHttpClient = [http = b.http](const engine::HttpClientOptions& options) {
        return http->makeClient(options);
    };
    // The session has its services before the natives are registered, so a call from Java cannot
    // reach a session without them.
    b.session.begin(std::move(services));
    registerNatives(env, kGameNatives);
    registerNatives(env, kHostStoreEvents);
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return;
    Bridge& b = bridge();
    // Comes first, while the host, HTTP and audio objects can still be called: the global
    // references they depend on are freed right below.
    b.session.shutdown();
    // Releasing is a step of its own because deleting a global reference needs an env, which a
    // destructor does not have; dropping the pointer alone would leave the references behind. The
    // same holds for http and audio.
    if (b.host) b.host->release(env);
    b.host.reset();
    if (b.http) b.http->release(env);
    b.http.reset();
    if (b.audio) b.audio->release(env);
    b.audio.reset();
}
