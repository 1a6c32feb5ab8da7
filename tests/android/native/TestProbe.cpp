// The natives of the test host's TestProbe class, in the desktop build of the library only:
// they read the running game for the Java test host's assertions. They are found by their JNI
// names, so the library needs no registration for them.

#include <jni.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/backends/headless/HeadlessRenderBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextInput.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "game/host/HostStore.h"
#include "game/lobby/HomeLayer.h"
#include "game/player/GameUtility.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Outcomes.h"
#include "hosts/android/jni/JniNames.h"
#include "hosts/android/jni/JniStrings.h"

namespace {

using jnistrings::fromJava;
using jnistrings::toJava;

// Log lines, kept from the library's load on (before JNI_OnLoad runs) and echoed to stderr.
struct LogRecorder {
    // Held wherever lines is touched: the sink runs on whichever thread logs, while takeLog
    // empties the list from the Java test's thread.
    std::mutex mutex;
    std::vector<std::string> lines;
    LogRecorder() {
        // The sink captures this object's address, so the recorder has to stay where it was built;
        // a copy would receive no lines.
        engine::setLogSink([this](const std::string& line) {
            // The echo comes before the lock, so the mutex is held for the push alone. Lines
            // logged by two threads at once may therefore reach stderr in another order than the
            // one stored.
            std::fprintf(stderr, "%s\n", line.c_str());
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
    }
};
LogRecorder logRecorder;

jobjectArray toJavaArray(JNIEnv* env, const std::vector<std::string>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        jstring text = toJava(env, texts[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        // Released in each round, so a long log doesn't fill the JVM's limited table of local
        // references, which is otherwise cleared when the native returns.
        env->DeleteLocalRef(text);
    }
    return array;
}

// Depth first over the running scene (the incoming one of a transition) until visit is true.
engine::Node* findNode(const std::function<bool(engine::Node*)>& visit) {
    engine::Scene* scene = engine::Director::shared().getTopScene();
    if (scene == nullptr) return nullptr;
    // A std::function, because the lambda has to call itself by name. A node is tried before its
    // children, so a parent that matches wins over a matching descendant.
    std::function<engine::Node*(engine::Node*)> walk = [&](engine::Node* node) -> engine::Node* {
        if (visit(node)) return node;
        for (const auto& child : node->getChildren())
            if (engine::Node* found = walk(child.get())) return found;
        return nullptr;
    };
    return walk(scene);
}

// Delivers the client's completions until done() or seconds have passed; done()'s last answer.
bool deliverUntil(engine::HttpClient& client, double seconds, const std::function<bool()>& done) {
    // The steady clock keeps the deadline right when the wall clock is changed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
        // Waits in slices of 0.05 s, so done() and the deadline are looked at again even when no
        // completion arrives.
        client.waitForCompletions(0.05);
        client.deliverCompletions();
    }
    // Asked once more after the loop, so a completion delivered in the last round counts even if
    // the time ran out during it.
    return done();
}

// Drops the package path: "a/b/Host", "send" and "()V" give "Host.send ()V". A class name without
// a slash is kept whole.
std::string entryText(const char* className, const char* name, const char* signature) {
    const char* slash = std::strrchr(className, '/');
    return std::string(slash ? slash + 1 : className) + "." + name + " " + signature;
}

}  // namespace

// Pastes the method's name onto the mangled class name, which is the symbol the JVM looks up.
// Renaming a probe on one side alone makes its first call from Java throw UnsatisfiedLinkError.
#define PROBE(result, name) \
    extern "C" JNIEXPORT result JNICALL Java_com_vantorsoft_luckburrow_TestProbe_##name

PROBE(jobjectArray, takeLog)(JNIEnv* env, jclass) {
    std::vector<std::string> taken;
    {
        // The swap empties the recorder, so a line is handed out once. The Java array is built
        // after the lock is released, so other threads can go on logging during the JNI calls.
        std::lock_guard<std::mutex> lock(logRecorder.mutex);
        taken.swap(logRecorder.lines);
    }
    return toJavaArray(env, taken);
}

PROBE(jstring, screen)(JNIEnv* env, jclass) {
    engine::Scene* running = engine::Director::shared().getRunningScene();
    const char* what = "other";
    // Tested first, because during a transition the running scene is the transition itself and its
    // children say nothing reliable about the screen being shown.
    if (dynamic_cast<engine::TransitionScene*>(running) != nullptr) {
        what = "transition";
    } else if (running != nullptr) {
        for (const auto& child : running->getChildren()) {
            if (dynamic_cast<HomeLayer*>(child.get()) != nullptr) what = "lobby";
            if (dynamic_cast<GameLayer*>(child.get()) != nullptr) what = "machine";
        }
    }
    return toJava(env, what);
}

PROBE(jstring, labelText)(JNIEnv* env, jclass, jstring name) {
    const std::string wanted = fromJava(env, name);
    // The type test belongs to the search: a node of that name that is no Label is passed over and
    // the walk goes on, which also makes the static_cast below valid. No match gives Java null,
    // distinct from a label with empty text.
    engine::Node* node = findNode([&](engine::Node* n) {
        return n->getName() == wanted && dynamic_cast<engine::Label*>(n) != nullptr;
    });
    return node ? toJava(env, static_cast<engine::Label*>(node)->getString()) : nullptr;
}

PROBE(jfloatArray, centreInPixels)(JNIEnv* env, jclass, jstring which) {
    const std::string wanted = fromJava(env, which);
    // "tag:12" looks for tag 12 and any other text is taken as a node name. The prefix counts only
    // at the very start, and the number is read from the fifth character on.
    const bool byTag = wanted.rfind("tag:", 0) == 0;
    const int tag = byTag ? std::atoi(wanted.c_str() + 4) : 0;
    engine::Node* node = findNode(
        [&](engine::Node* n) { return byTag ? n->getTag() == tag : n->getName() == wanted; });
    if (node == nullptr) return nullptr;
    // For a menu the point is taken from its first child, so a tap lands on a button and not on
    // the middle of the menu node. An empty menu stands for itself.
    if (dynamic_cast<engine::Menu*>(node) != nullptr && !node->getChildren().empty())
        node = node->getChildren().front().get();
    // Half the content size is the centre in the node's own coordinates, (50, 15) for a 100 by 30
    // node. It goes to world space first and then to pixels, the unit the result is given in.
    const engine::Size size = node->getContentSize();
    const engine::Point world =
        node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    const engine::Point pixels = engine::Director::shared().convertToPixels(world);
    jfloatArray result = env->NewFloatArray(2);
    const jfloat xy[2] = {pixels.x, pixels.y};
    env->SetFloatArrayRegion(result, 0, 2, xy);
    return result;
}

PROBE(jlong, textureHandle)(JNIEnv* env, jclass, jstring file) {
    engine::Texture2D* texture = engine::TextureCache::shared().textureForKey(fromJava(env, file));
    return texture ? static_cast<jlong>(texture->getHandle()) : 0;
}

PROBE(jint, liveTextures)(JNIEnv*, jclass) {
    // -1 means that the backend is not the headless one and can't be asked, so a test can tell
    // that from a count of zero.
    auto* headless =
        dynamic_cast<engine::HeadlessRenderBackend*>(engine::Director::shared().getRenderBackend());
    return headless ? static_cast<jint>(headless->liveTextures()) : -1;
}

PROBE(jint, pendingRequests)(JNIEnv*, jclass) {
    engine::HttpClient* client = engine::httpClient();
    return client ? static_cast<jint>(client->pendingCount()) : -1;
}

PROBE(jstring, storedText)(JNIEnv* env, jclass, jstring key) {
    return toJava(env, engine::userDefaults().getString(fromJava(env, key)));
}

PROBE(jstring, deviceId)(JNIEnv* env, jclass) {
    engine::String* id = GameUtility::uniqDeviceID();
    return toJava(env, id ? id->getCString() : "");
}

PROBE(jstring, roundTrip)(JNIEnv* env, jclass, jstring text) {
    return toJava(env, fromJava(env, text));
}

PROBE(jlong, balanceFromOtherThread)(JNIEnv* env, jclass, jstring item) {
    // Converted before the thread starts, since env and the jstring reference are valid on the
    // calling thread alone.
    const std::string itemId = fromJava(env, item);
    int64_t balance = -1;
    // A plain C++ thread is unknown to the JVM until attached, so this exercises the inventory
    // call where the JNIEnv passed in here can't be used. The join keeps the captured locals alive
    // until the answer is written.
    std::thread other([&] { balance = HostInventory::getCurrencyBalance(itemId); });
    other.join();
    return balance;
}

PROBE(jobjectArray, hostMethods)(JNIEnv* env, jclass) {
    std::vector<std::string> texts;
    for (const jninames::HostMethod& method : jninames::kHostMethods)
        texts.push_back(entryText(method.className, method.name, method.signature));
    for (const jninames::HostMethod& method : jninames::kHostAudioMethods)
        texts.push_back(entryText(method.className, method.name, method.signature));
    const jninames::HostMethod& http = jninames::kHostHttpSend;
    texts.push_back(entryText(http.className, http.name, http.signature));
    return toJavaArray(env, texts);
}

PROBE(jint, playEffect)(JNIEnv* env, jclass, jstring name) {
    return static_cast<jint>(engine::audioEngine().playEffect(fromJava(env, name), false));
}

PROBE(void, seedRandom)(JNIEnv*, jclass, jlong seed) {
    // The spins' stops come from the outcome stream, everything cosmetic from the engine's source.
    outcomeStream().setSource(
        std::make_shared<engine::SeededRandomSource>(static_cast<uint64_t>(seed)));
    engine::setRandomSource(
        std::make_shared<engine::SeededRandomSource>(static_cast<uint64_t>(seed)));
}

PROBE(jboolean, awaitRequests)(JNIEnv*, jclass, jdouble seconds) {
    engine::HttpClient* client = engine::httpClient();
    // Having no client is reported as a failure, not as nothing pending.
    if (client == nullptr) return JNI_FALSE;
    return deliverUntil(*client, seconds, [client] { return client->pendingCount() == 0; })
               ? JNI_TRUE
               : JNI_FALSE;
}

PROBE(jstring, request)(JNIEnv* env, jclass, jstring method, jstring url, jint maxBytes) {
    engine::HttpClient* client = engine::httpClient();
    if (client == nullptr) return toJava(env, "no client");
    engine::HttpRequest request;
    request.method = fromJava(env, method);
    request.url = fromJava(env, url);
    request.body = request.method == "POST" ? "a=1" : "";
    // Zero or less keeps the limit HttpRequest starts with.
    if (maxBytes > 0) request.maxResponseBytes = static_cast<size_t>(maxBytes);
    request.tag = "probe";
    std::string answer;
    bool answered = false;
    client->send(std::move(request), [&](const engine::HttpResponse& response) {
        // A 200 reply with the body "ok" reads "200 ok"; a failed request gives its status
        // followed by the error text.
        answer = std::to_string(response.status) + " " +
                 (response.succeeded ? response.body : response.error);
        answered = true;
    });
    return toJava(env, deliverUntil(*client, 30, [&] { return answered; }) ? answer : "no answer");
}

// What the keyboard's natives deliver to the edit box being edited.
struct TypedText final : engine::TextInputClient {
    std::string text;
    bool returned = false, ended = false;
    void insertText(const std::string& typed) override { text += typed; }
    void deleteBackward() override {  // one character, however many bytes it takes
        // UTF-8 continuation bytes have 10 as their top two bits. For "é" (C3 A9) the loop drops
        // A9 and stops at C3, which the last pop removes; for an ASCII letter the loop does
        // nothing. The emptiness tests keep a delete on empty text harmless.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty()) text.pop_back();
    }
    void returnPressed() override { returned = true; }
    void editingEnded() override { ended = true; }
};

// Static, because TextInput is given its address and the typing arrives in later native calls.
TypedText& typedText() {
    static TypedText client;
    return client;
}

PROBE(void, beginEditing)(JNIEnv*, jclass) {
    // Reset in place, so text and flags of an earlier edit don't show up in this one while the
    // address stays the same.
    typedText() = TypedText{};
    engine::TextInput::shared().attach(&typedText());
}

/// The text typed since beginEditing, then "|returned" or "|ended" when editing ended so.
PROBE(jstring, editedText)(JNIEnv* env, jclass) {
    const TypedText& client = typedText();
    return toJava(
        env, client.text + (client.returned ? "|returned" : "") + (client.ended ? "|ended" : ""));
}

PROBE(void, sendAndLeave)(JNIEnv* env, jclass, jstring url) {
    engine::HttpClient* client = engine::httpClient();
    if (client == nullptr) return;
    engine::HttpRequest request;
    request.method = "GET";
    request.url = fromJava(env, url);
    request.tag = "probe";
    // Returns with the request still under way and ignores the reply, so the caller can go on
    // while it is pending.
    client->send(std::move(request), [](const engine::HttpResponse&) {});
}

PROBE(jobjectArray, registeredNatives)(JNIEnv* env, jclass) {
    std::size_t count = 0;
    const jninames::NativeEntry* entries = jninames::nativeEntries(&count);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back(entryText(entries[i].className, entries[i].name, entries[i].signature));
    return toJavaArray(env, texts);
}
