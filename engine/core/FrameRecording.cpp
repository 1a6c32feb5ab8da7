#include "engine/core/FrameRecording.h"

namespace engine {

namespace {

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g &&
           a.b == b.b && a.a == b.a;
}

bool sameSetup(const FrameSetup& a, const FrameSetup& b) {
    return a.designSize == b.designSize && a.viewportPixels == b.viewportPixels &&
           a.framePixels == b.framePixels && a.clearColor == b.clearColor;
}

}  // namespace

void FrameRecording::clear(const FrameSetup& setup) {
    setup_ = setup;
    contentGeneration_ = 0;
    commands_.clear();
    vertices_.clear();
}

void FrameRecording::addTriangles(TextureHandle texture, const Vertex* vertices, int count,
                                  BlendFunc blend) {
    if (count <= 0) return;
    Command command;
    command.texture = texture;
    command.blend = blend;
    command.first = vertices_.size();
    command.count = count;
    commands_.push_back(command);
    vertices_.insert(vertices_.end(), vertices, vertices + count);
}

void FrameRecording::addPushClip(const Rect& rect) {
    Command command;
    command.kind = Kind::PushClip;
    command.clip = rect;
    commands_.push_back(command);
}

void FrameRecording::addPopClip() {
    Command command;
    command.kind = Kind::PopClip;
    commands_.push_back(command);
}

bool FrameRecording::sameAs(const FrameRecording& other) const {
    if (contentGeneration_ != other.contentGeneration_ || !sameSetup(setup_, other.setup_) ||
        commands_.size() != other.commands_.size() || vertices_.size() != other.vertices_.size())
        return false;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command &a = commands_[i], &b = other.commands_[i];
        if (a.kind != b.kind || a.texture != b.texture || !(a.blend == b.blend) ||
            a.count != b.count || !(a.clip == b.clip))
            return false;
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i)
        if (!sameVertex(vertices_[i], other.vertices_[i])) return false;
    return true;
}

void FrameRecording::replay(RenderBackend& backend) const {
    backend.beginFrame(setup_);
    for (const Command& command : commands_) {
        switch (command.kind) {
            case Kind::Triangles:
                backend.drawTriangles(command.texture, vertices_.data() + command.first,
                                      command.count, command.blend);
                break;
            case Kind::PushClip:
                backend.pushClip(command.clip);
                break;
            case Kind::PopClip:
                backend.popClip();
                break;
        }
    }
    backend.endFrame();
}

}  // namespace engine
