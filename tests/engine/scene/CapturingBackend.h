#pragma once
// A headless backend that also keeps what the last frame drew: every vertex handed to it (render
// targets included) and every clip rectangle pushed.

#include <vector>

#include "engine/backends/headless/HeadlessRenderBackend.h"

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

}  // namespace scenetest
