#pragma once
// The headless test stage. A Stage boots the director headless at 960 × 640 (show all, 1/60 s)
// over an asset root, with a recording audio engine, a scripted random source, a settable wall
// clock and captured log lines, and resets all of it when it goes. Tests drive it like a player:
//   teststage::Stage stage(assetRoot);
//   stage.run(SomeLayer::scene());
//   stage.tap({885, 68});
//   stage.advance(4.0);
//   EXPECT_EQ(stage.findByType<engine::Label>()->getString(), "...");

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/backends/headless/Headless.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace teststage {

/// A random source that returns queued values in order and fails the test when it runs dry.
class ScriptedRandom : public engine::RandomSource {
  public:
    void push(uint32_t value) { values_.push_back(value); }
    void push(std::initializer_list<uint32_t> values) { values_.insert(values_.end(), values); }
    uint32_t next() override;
    std::size_t remaining() const { return values_.size(); }
    std::size_t drawn() const { return drawn_; }
    void clear() { values_.clear(); }

  private:
    std::deque<uint32_t> values_;
    std::size_t drawn_ = 0;
};

/// Collects engine::log lines while it lives (and restores the previous sink after). Set
/// LB_TEST_LOG=1 to also see them on stderr.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    /// Lines containing text.
    std::size_t count(const std::string& text) const;
    bool contains(const std::string& text) const { return count(text) > 0; }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
    engine::LogSink previous_;
    bool echo_ = false;
};

class Stage {
  public:
    /// Boots the stage over assetRoot (a folder; "" keeps the current root).
    explicit Stage(const std::string& assetRoot = "");
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    /// Runs scene as the first scene (replaces the running one when there is one, and applies
    /// the change with one frame).
    void run(engine::Scene* scene);

    /// Steps round(seconds × 60) frames of 1/60 s; the wall clock moves with them.
    void advance(double seconds);
    void advanceFrames(int frames);
    unsigned long long frame() const;

    // Touches, in design points.
    void tap(engine::Point point, int id = 1);
    void press(engine::Point point, int id = 1);
    void move(engine::Point point, int id = 1);
    void release(engine::Point point, int id = 1);
    void cancel(engine::Point point, int id = 1);
    /// Presses at from, moves to `to` over seconds (one move per frame), releases at to.
    void drag(engine::Point from, engine::Point to, double seconds, int id = 1);

    // Finding nodes: the running scene first (the incoming scene of a transition), then the
    // scenes below it; depth first in drawing order.
    engine::Node* findByTag(int tag) const;
    engine::Node* findByName(const std::string& name) const;
    template <class T>
    T* findByType() const {
        return findIf<T>([](T*) { return true; });
    }
    template <class T>
    T* findIf(const std::function<bool(T*)>& predicate) const {
        T* found = nullptr;
        walk([&](engine::Node* node) {
            if (auto* typed = dynamic_cast<T*>(node); typed && predicate(typed)) found = typed;
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> all;
        walk([&](engine::Node* node) {
            if (auto* typed = dynamic_cast<T*>(node)) all.push_back(typed);
            return false;
        });
        return all;
    }
    /// Searches under root only.
    static engine::Node* findByTagUnder(engine::Node* root, int tag);
    /// The scene graph as indented text (type, tag, name, position, visibility, text or image).
    std::string dump() const;

    engine::RecordingAudioEngine& audio() { return *engine_.audio; }
    engine::HeadlessRenderBackend& renderer() { return *engine_.renderer; }
    ScriptedRandom& random() { return *random_; }
    LogCapture& logs() { return logs_; }
    /// Sets the wall clock (seconds since the epoch); advance moves it on from there.
    void setClock(double secondsSinceEpoch);
    double clock() const { return clock_; }
    /// Assets noted missing since the stage started.
    const std::vector<std::string>& missingAssets() const;

  private:
    // Calls visit on every node until it returns true.
    void walk(const std::function<bool(engine::Node*)>& visit) const;

    LogCapture logs_;
    engine::HeadlessEngine engine_;
    std::shared_ptr<ScriptedRandom> random_;
    double clock_ = 1700000000;  // a fixed, ordinary moment
    std::string previousRoot_;
};

}  // namespace teststage
