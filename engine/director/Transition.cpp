/*
 * Plays one scene out over another. Once entered, the transition runs the incoming scene and adds
 * up time in a scheduled tick, while visit draws the incoming scene first and what remains of the
 * outgoing one on top. When the time is up, tick asks the director to finish. Teardown is either
 * onExit followed by cleanup, which leaves the incoming scene running, or abandon, which stops
 * both scenes.
 */
#include "engine/director/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace engine {

namespace {
constexpr int kTileRows = 12;
constexpr float kWaveWidth = 0.3f;  // the fraction of the diagonal over which a tile shrinks

// Scale of a tile at normalised distance d (0 at the starting corner, 1 at the opposite one).
float waveScale(float d, float t) {
    // The front travels from 0 to 1.3, so that the farthest tile is gone exactly at t = 1. At t =
    // 0.5 it is at 0.65, and a tile at d = 0.5 has scale (0.8 - 0.65) / 0.3 = 0.5.
    const float front = t * (1 + kWaveWidth);
    return std::clamp((d + kWaveWidth - front) / kWaveWidth, 0.0f, 1.0f);
}
}  // namespace

// Fails on a null scene, so the other methods use in_ unchecked. A negative duration becomes 0,
// which getProgress reports as complete without dividing.
bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (scene == nullptr) {
        log("TransitionScene: no scene to go to");
        return false;
    }
    Scene::init();
    duration_ = std::max(0.0f, duration);
    in_ = scene;
    return true;
}

TransitionScene::~TransitionScene() {
    if (target_ != kNoTexture) {
        // The weak pointer skips the release when the backend went away first.
        if (auto backend = targetBackend_.lock()) backend->releaseTexture(target_);
    }
}

float TransitionScene::getProgress() const {
    if (finished_ || duration_ <= 0) return 1;
    return std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
}

void TransitionScene::setOutScene(Scene* out, bool cleanupOut) {
    out_ = out;
    cleanupOut_ = cleanupOut;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    elapsed_ = 0;
    finished_ = false;
    schedule([this](float dt) { tick(dt); }, 0, "transition");
    in_->onEnter();
}

void TransitionScene::tick(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // The tolerance keeps rounding in the summed steps from costing one more tick. The flag is set
    // before the director is called, so a nested tick does nothing.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        finished_ = true;
        Director::shared().finishTransition(this);
    }
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (out_ && out_->isRunning()) out_->onExit();
    // The incoming scene isn't exited: it has been running since onEnter and carries on.
    in_->onBecameVisible();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_ && cleanupOut_) out_->cleanup();
    out_ = nullptr;
}

void TransitionScene::abandon(bool cleanupIn) {
    // Calls the base versions by name, because this class's onExit would tell the incoming scene
    // it became visible.
    Scene::onExit();
    Scene::cleanup();
    if (out_) {
        if (out_->isRunning()) out_->onExit();
        if (cleanupOut_) out_->cleanup();
    }
    if (in_->isRunning()) in_->onExit();
    if (cleanupIn) in_->cleanup();
    out_ = nullptr;
}

void TransitionScene::visit(RenderContext& context, const VisitState& parent) {
    const float t = getProgress();
    in_->visit(context, parent);
    if (!out_ || t >= 1) return;
    if (usesTiles())
        drawTiles(context, parent, t);
    else if (t < 0.5f)
        out_->visit(context, parent);
}

void TransitionScene::drawTiles(RenderContext& context, const VisitState& parent, float t) {
    RenderBackend& backend = context.backend();
    const Size size = Director::shared().getWinSize();
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    context.flush();
    // Created once and kept for later frames. If creation fails, the code below falls back to the
    // cut at half time, and the next frame tries again.
    if (target_ == kNoTexture) {
        target_ = backend.createRenderTarget(width, height);
        targetBackend_ = Director::shared().renderBackendShared();
    }
    if (target_ == kNoTexture) {
        if (t < 0.5f) out_->visit(context, parent);
        return;
    }
    backend.beginTarget(target_, true, Color4B{0, 0, 0, 0});
    {
        RenderContext offscreen(backend);
        // Redrawn each frame with a default state, since parent.world is applied to the tile
        // corners later and must not count twice. The inner block ends the off-screen context
        // before the target is switched back.
        out_->visit(offscreen, VisitState{});
    }
    backend.endTarget();

    const int rows = kTileRows;
    // Chosen to keep tiles nearly square: a 960 × 640 window gives 12 × 1.5 = 18 columns.
    const int columns =
        std::max(1, static_cast<int>(std::lround(kTileRows * size.width / size.height)));
    const float tileW = size.width / static_cast<float>(columns),
                tileH = size.height / static_cast<float>(rows);
    const Color4B white{255, 255, 255, 255};
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float scale = tileScale(column, row, columns, rows, t);
            if (scale <= 0) continue;
            const float x0 = static_cast<float>(column) * tileW,
                        y0 = static_cast<float>(row) * tileH;
            const float cx = x0 + tileW / 2, cy = y0 + tileH / 2;
            // Only the corners shrink towards the centre; the texture coordinates still span the
            // whole tile, so its picture scales down instead of being cropped.
            const float hw = tileW * scale / 2, hh = tileH * scale / 2;
            const float u0 = x0 / size.width, u1 = (x0 + tileW) / size.width;
            // Rows count up from the bottom but v runs down from the top: row 0 of 12 covers v
            // from 11/12 to 1.
            const float v0 = 1 - (y0 + tileH) / size.height, v1 = 1 - y0 / size.height;
            const Vertex quad[4] = {
                makeVertex(parent.world.apply({cx - hw, cy - hh}), u0, v1, white),
                makeVertex(parent.world.apply({cx + hw, cy - hh}), u1, v1, white),
                makeVertex(parent.world.apply({cx - hw, cy + hh}), u0, v0, white),
                makeVertex(parent.world.apply({cx + hw, cy + hh}), u1, v0, white)};
            context.drawQuad(target_, quad, kBlendNormal);
        }
    }
}

namespace {
template <class T>
T* makeTransition(float duration, Scene* scene) {
    // The result is autoreleased, so a caller that wants to keep it must retain it or hand it on.
    T* transition = new T();
    if (!transition->initWithDuration(duration, scene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}
}  // namespace

TransitionFadeTR* TransitionFadeTR::create(float duration, Scene* scene) {
    return makeTransition<TransitionFadeTR>(duration, scene);
}

float TransitionFadeTR::tileScale(int column, int row, int columns, int rows, float t) const {
    // The largest step count from corner to corner: 17 + 11 = 28 for 18 × 12 tiles. Tile (17, 11)
    // gets distance 0 and tile (0, 0) gets 1.
    const float span = static_cast<float>(std::max(1, columns - 1 + rows - 1));
    return waveScale(static_cast<float>((columns - 1 - column) + (rows - 1 - row)) / span, t);
}

TransitionFadeBL* TransitionFadeBL::create(float duration, Scene* scene) {
    return makeTransition<TransitionFadeBL>(duration, scene);
}

float TransitionFadeBL::tileScale(int column, int row, int columns, int rows, float t) const {
    const float span = static_cast<float>(std::max(1, columns - 1 + rows - 1));
    // Counted from the bottom-left tile, so (0, 0) shrinks first and the top-right one last.
    return waveScale(static_cast<float>(column + row) / span, t);
}

}  // namespace engine
