#pragma once
// A headless backend that also keeps what the last frame drew: every vertex handed to it (render
// targets included) and every clip rectangle pushed; and the fixture of the widget tests, a stage
// over the scene fixtures running an empty scene drawn through it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessRenderBackend.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/stage/TestStage.h"

namespace scenetest {

class CapturingBackend : public engine::HeadlessRenderBackend {
  public:
    void beginFrame(const engine::FrameSetup& setup) override {
        HeadlessRenderBackend::beginFrame(setup);
        vertices.clear();
        clips.clear();
    }
    void drawTriangles(engine::TextureHandle texture, const engine::Vertex* v, int count,
                       engine::BlendFunc blend) override {
        HeadlessRenderBackend::drawTriangles(texture, v, count, blend);
        vertices.insert(vertices.end(), v, v + count);
    }
    void pushClip(const engine::Rect& rect) override {
        HeadlessRenderBackend::pushClip(rect);
        clips.push_back(rect);
    }

    std::vector<engine::Vertex> vertices;
    std::vector<engine::Rect> clips;
};

/// An empty running scene on the stage, drawn through a capturing backend.
class CapturingScene : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::shared().setRenderBackend(backend_);
        scene_ = engine::Scene::create();
        stage_.run(scene_);
    }
    teststage::Stage stage_{std::string(LB_SOURCE_DIR) + "/tests/engine/scene/fixtures"};
    std::shared_ptr<CapturingBackend> backend_ = std::make_shared<CapturingBackend>();
    engine::Scene* scene_ = nullptr;
};

}  // namespace scenetest
