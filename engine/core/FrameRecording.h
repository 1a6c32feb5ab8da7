#pragma once
// One frame's drawing as data: the frame set-up, the triangle batches and the clips in order.
// The director records every frame, compares it with the last one it presented and draws and
// presents only when something differs (or a texture changed underneath: see
// RenderBackend::contentGeneration), so an idle screen costs a visit of its nodes and nothing
// more. For a backend that keeps its frame, a frame that differs only in some batches is redrawn
// in part: the damage is the union of those batches' old and new bounds. Depends on the render
// interface only.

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

    enum class Change { None, Part, Whole };
    /// How this frame differs from presented, the last frame backend finished: not at all; in
    /// some batches only (the same set-up and clips, the same batches in the same order, some
    /// with other vertices, textures or blending, or a texture whose pixels changed since), and
    /// then damage is where they drew and now draw (design points); or as a whole.
    Change changeSince(const FrameRecording& presented, const RenderBackend& backend,
                       Rect* damage) const;
    /// Draws the frame: beginFrame (beginPartialFrame with a damage), every command, endFrame.
    void replay(RenderBackend& backend, const Rect* damage = nullptr) const;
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
        Rect bounds;  // of the vertices, for triangles
    };
    bool sameTriangles(const Command& a, const FrameRecording& other, const Command& b) const;

    FrameSetup setup_;
    std::uint64_t contentGeneration_ = 0;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
};

}  // namespace engine
