#pragma once
// One frame's drawing as data: the frame set-up, the triangle batches and the clips in order.
// The director records every frame, compares it with the last one it presented and draws and
// presents only when something differs (or a texture changed underneath: see
// RenderBackend::contentGeneration), so an idle screen costs a visit of its nodes and nothing
// more. Depends on the render interface only.

#include <cstdint>
#include <vector>

#include "engine/core/Render.h"

namespace engine {

class FrameRecording {
  public:
    void clear(const FrameSetup& setup);
    /// The backend's content generation once the frame is recorded.
    void setContentGeneration(std::uint64_t generation) { contentGeneration_ = generation; }
    void addTriangles(TextureHandle texture, const Vertex* vertices, int count, BlendFunc blend);
    void addPushClip(const Rect& rect);
    void addPopClip();

    /// Whether both frames would draw the same pixels.
    bool sameAs(const FrameRecording& other) const;
    /// Draws the frame: beginFrame, every command, endFrame.
    void replay(RenderBackend& backend) const;
    bool empty() const { return commands_.empty(); }

  private:
    enum class Kind : std::uint8_t { Triangles, PushClip, PopClip };
    struct Command {
        Kind kind = Kind::Triangles;
        TextureHandle texture = kNoTexture;
        BlendFunc blend{};
        std::size_t first = 0;
        int count = 0;
        Rect clip;
    };

    FrameSetup setup_;
    std::uint64_t contentGeneration_ = 0;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
};

}  // namespace engine
