/*
 * Boots the engine without a window, feeds it scripted input and time, and searches its scene
 * graph, so that a test can act as the player. Constructing a Stage resets the shared engine
 * context and installs the stage's own random source and clock; destroying it resets the context
 * again. Time moves in advanceFrames, which run, advance and drag go through, while touches go
 * straight to the director's dispatcher. The engine state is shared, so two stages must not live
 * at once.
 */
#include "tests/support/stage/TestStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/TextInput.h"
#include "engine/director/Director.h"
#include "engine/director/EngineContext.h"
#include "engine/director/Transition.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace teststage {

using engine::Director;
using engine::Node;
using engine::Point;

// --- ScriptedRandom ----------------------------------------------------------------------------

uint32_t ScriptedRandom::next() {
    // ADD_FAILURE marks the test failed but does not stop it, so a value must still be returned.
    // The 0 is not counted in drawn_.
    if (values_.empty()) {
        ADD_FAILURE() << "the scripted random source ran dry after " << drawn_ << " values";
        return 0;
    }
    uint32_t value = values_.front();
    values_.pop_front();
    ++drawn_;
    return value;
}

// --- LogCapture --------------------------------------------------------------------------------

LogCapture::LogCapture() {
    const char* echo = std::getenv("LB_TEST_LOG");
    echo_ = echo != nullptr && echo[0] == '1';
    // The sink holds a pointer to this object, so the capture must stay at one address while it is
    // installed.
    previous_ = engine::setLogSink([this](const std::string& line) {
        lines_.push_back(line);
        if (echo_) std::fprintf(stderr, "[log] %s\n", line.c_str());
    });
}

// Captures that overlap must end in reverse order, or an older sink is put back over one still in
// use.
LogCapture::~LogCapture() { engine::setLogSink(std::move(previous_)); }

// Counts lines, not occurrences: a line holding the text twice adds 1. An empty text matches each
// line.
std::size_t LogCapture::count(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& line : lines_) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// --- Stage -------------------------------------------------------------------------------------

namespace {
// The engine context's reset, keeping what a test sets up around its stage: the saved values, the
// HTTP client and the asset root.
void resetEngine() {
    engine::EngineContext& context = engine::engineContext();
    std::unique_ptr<engine::KeyValueStore> store = std::move(context.userDefaults);
    std::shared_ptr<engine::HttpClient> http = context.http;
    // Copied by value, because the reset below may change the string inside the context.
    const std::string root = context.files.assetRoot();
    context.reset();
    context.userDefaults = std::move(store);
    context.http = std::move(http);
    context.files.setAssetRoot(root);
}
}  // namespace

Stage::Stage(const std::string& assetRoot) {
    resetEngine();
    // Read before the new root is set, so the destructor can put it back.
    previousRoot_ = engine::FileUtils::shared().assetRoot();
    if (!assetRoot.empty()) engine::FileUtils::shared().setAssetRoot(assetRoot);
    engine_ = engine::installHeadless(960, 640);
    Director& director = Director::shared();
    director.setDesignResolution(960, 640, engine::ResolutionPolicy::ShowAll);
    director.setAnimationInterval(1.0 / 60);
    random_ = std::make_shared<ScriptedRandom>();
    engine::setRandomSource(random_);
    // The clock reads clock_ through this stage, so setClock and advanceFrames show up at the next
    // reading.
    engine::setWallClock([this] { return clock_; });
}

// resetEngine carries over the root this stage was using, so the earlier one is restored by hand.
// Saved values are carried over too, and reach the next stage unless a test clears them.
Stage::~Stage() {
    resetEngine();
    engine::FileUtils::shared().setAssetRoot(previousRoot_);
}

// The first scene starts without a frame, so the clock stands still. A replacement costs one
// frame, which also moves the clock by one step.
void Stage::run(engine::Scene* scene) {
    Director& director = Director::shared();
    if (director.getRunningScene() == nullptr) {
        director.runWithScene(scene);
    } else {
        director.replaceScene(scene);
        advanceFrames(1);
    }
}

// Rounds to whole frames: 4.0 s gives 240, 0.01 s gives 1 and 0.005 s gives none.
void Stage::advance(double seconds) { advanceFrames(engine::framesFor(seconds)); }

void Stage::advanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the step, so code running in the frame already reads the new
        // time.
        clock_ += engine::kHeadlessStep;
        Director::shared().step(engine::kHeadlessStep);
    }
}

unsigned long long Stage::frame() const { return Director::shared().getTotalFrames(); }

void Stage::setClock(double secondsSinceEpoch) { clock_ = secondsSinceEpoch; }

const std::vector<std::string>& Stage::missingAssets() const { return engine::missingAssets(); }

// No frame runs between press and release; call advance afterwards to let the actions a tap starts
// play out.
void Stage::tap(Point point, int id) {
    press(point, id);
    release(point, id);
}

void Stage::press(Point point, int id) {
    Director::shared().getTouchDispatcher().touchBegan(id, point);
}
void Stage::move(Point point, int id) {
    Director::shared().getTouchDispatcher().touchMoved(id, point);
}
void Stage::release(Point point, int id) {
    Director::shared().getTouchDispatcher().touchEnded(id, point);
}
void Stage::cancel(Point point, int id) {
    Director::shared().getTouchDispatcher().touchCancelled(id, point);
}

void Stage::drag(Point from, Point to, double seconds, int id) {
    // At least one frame, so a drag of 0 seconds still sends a move between press and release.
    const int frames = std::max(1, engine::framesFor(seconds));
    press(from, id);
    for (int i = 1; i <= frames; ++i) {
        // Counts from 1 so that the last t is exactly 1. For 0.1 s there are 6 frames and t runs
        // 1/6, 2/6, up to 6/6.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        move(from + (to - from) * t, id);
        advanceFrames(1);
    }
    release(to, id);
}

namespace {
// Visits a parent before its children and returns true once visit has asked to stop. It iterates
// over the live child list, so visit must not add or remove nodes.
bool walkUnder(Node* node, const std::function<bool(Node*)>& visit) {
    if (visit(node)) return true;
    for (const auto& child : node->getChildren()) {
        if (walkUnder(child.get(), visit)) return true;
    }
    return false;
}
}  // namespace

void Stage::walk(const std::function<bool(Node*)>& visit) const {
    Director& director = Director::shared();
    std::vector<Node*> roots;
    // During a transition the search starts in the incoming scene, not in the transition node that
    // wraps it.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(director.getRunningScene())) {
        roots.push_back(transition->getInScene());
    } else if (director.getRunningScene() != nullptr) {
        roots.push_back(director.getRunningScene());
    }
    const auto& stack = director.sceneStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        Node* scene = it->get();
        // The incoming scene may be on the stack as well; this check keeps it from being walked
        // twice, which would give findAll duplicates. The running transition is left out too.
        if (std::find(roots.begin(), roots.end(), scene) == roots.end() &&
            scene != director.getRunningScene())
            roots.push_back(scene);
    }
    for (Node* root : roots) {
        if (walkUnder(root, visit)) return;
    }
}

// Gives the first match in walk order, or null. Returning true at the match ends the walk before a
// later node can overwrite it.
Node* Stage::findByTag(int tag) const {
    Node* found = nullptr;
    walk([&](Node* node) {
        if (node->getTag() == tag) found = node;
        return found != nullptr;
    });
    return found;
}

Node* Stage::findByName(const std::string& name) const {
    Node* found = nullptr;
    walk([&](Node* node) {
        if (node->getName() == name) found = node;
        return found != nullptr;
    });
    return found;
}

// Tests root itself as well as its descendants. A null root gives null, so the result of another
// lookup can be passed in unchecked.
Node* Stage::findByTagUnder(Node* root, int tag) {
    Node* found = nullptr;
    if (root != nullptr) {
        walkUnder(root, [&](Node* node) {
            if (node->getTag() == tag) found = node;
            return found != nullptr;
        });
    }
    return found;
}

namespace {
void dumpNode(const Node* node, int depth, std::ostringstream& out) {
    const Point p = node->getPosition();
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node->typeName()
        << " tag=" << node->getTag();
    if (!node->getName().empty()) out << " name=" << node->getName();
    out << " pos=(" << p.x << "," << p.y << ") z=" << node->getZOrder();
    if (!node->isVisible()) out << " hidden";
    // The casts are independent of each other, so a node of a derived type still prints the fields
    // of its base.
    if (auto* label = dynamic_cast<const engine::Label*>(node))
        out << " text=\"" << label->getString() << "\"";
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        if (!sprite->textureName().empty()) out << " image=" << sprite->textureName();
        if (!sprite->frameName().empty()) out << " frame=" << sprite->frameName();
        if (sprite->isEmpty()) out << " empty";
    }
    if (auto* item = dynamic_cast<const engine::MenuItem*>(node); item && !item->isEnabled())
        out << " disabled";
    if (auto* menu = dynamic_cast<const engine::Menu*>(node); menu && !menu->isEnabled())
        out << " disabled";
    out << "\n";
    for (const auto& child : node->getChildren()) dumpNode(child.get(), depth + 1, out);
}
}  // namespace

// Goes through the scene stack from the bottom up, the reverse of walk, and prints hidden nodes
// too.
std::string Stage::dump() const {
    std::ostringstream out;
    for (const auto& scene : Director::shared().sceneStack()) dumpNode(scene.get(), 0, out);
    return out.str();
}

}  // namespace teststage
