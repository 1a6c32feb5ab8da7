#pragma once
// The slot screen of machine 18 as a launch builds it, stepped frame by frame through a big win
// that starts again whenever it has played out: what the SDL benchmarks draw.

#include <memory>

#include "bench/sdl/OffscreenBench.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/Composition.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slotscreen/AnimationBigWin.h"

class SlotScreen {
  public:
    static constexpr int kMachine = 18;
    static constexpr int kFramesPerBigWin = 240;

    /// gles2: draw with that backend in place of the software renderer; width x height: the
    /// offscreen software frame's pixels.
    explicit SlotScreen(const std::shared_ptr<engine::RenderBackend>& gles2 = nullptr,
                        int width = 960, int height = 640) {
        backend_ = startOffscreenDirector(0, width, height);
        if (gles2) engine::Director::shared().setRenderBackend(gles2);
        open();
    }
    /// Drawn by a window's software renderer.
    explicit SlotScreen(std::shared_ptr<engine::SdlRenderBackend> window)
        : backend_(std::move(window)) {
        startDirector(backend_);
        open();
    }
    ~SlotScreen() {
        engine::Director::shared().purge();
        engine::Director::shared().setRenderBackend(nullptr);
        ResourcesManager::install(nullptr);  // its caches go with the screen
    }
    SlotScreen(const SlotScreen&) = delete;
    SlotScreen& operator=(const SlotScreen&) = delete;

    bool ready() const {
        return layer_ && layer_->getReelvane() && layer_->getReelvane()->getBigWinAnimation();
    }
    void step() {
        if (frame_++ % kFramesPerBigWin == 0)
            layer_->getReelvane()->getBigWinAnimation()->animationStart();
        engine::Director::shared().step(1.0f / 60);
    }
    engine::SdlRenderBackend& backend() { return *backend_; }

  private:
    void open() {
        engine::Director& director = engine::Director::shared();
        composition::buildProcessObjects();  // what a launch builds: the real slot screen opens
        ResourcesManager::sharedResourcesManager()->loadGlobalResources();
        engine::Scene* scene = GameLayer::scene(kMachine, 0, GameModeNormal);
        for (const engine::RefPtr<engine::Node>& child : scene->getChildren())
            if (auto* game = dynamic_cast<GameLayer*>(child.get())) layer_ = game;
        director.runWithScene(scene);
        for (int i = 0; i < 10; ++i) director.step(1.0f / 60);
    }

    std::shared_ptr<engine::SdlRenderBackend> backend_;
    GameLayer* layer_ = nullptr;
    long frame_ = 0;
};
