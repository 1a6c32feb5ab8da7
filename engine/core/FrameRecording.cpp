/*
 * Keeps a frame as a list of commands over one shared vertex array, so that it can be compared
 * with another frame and drawn later. clear starts a frame, the add methods append in drawing
 * order, and the content generation has to be set after clear, which zeroes it. changeSince then
 * tells whether nothing, one rectangle or the whole frame differs, and replay sends the commands
 * to a backend with or without that rectangle.
 */
#include "engine/core/FrameRecording.h"

#include <algorithm>

namespace engine {

namespace {

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g &&
           a.b == b.b && a.a == b.a;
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
    // An index rather than a pointer, because appending later batches may move the vertex array.
    command.first = vertices_.size();
    command.count = count;
    // Starting from the first vertex keeps the origin out of the bounds: (10,20), (30,20), (10,50)
    // give a rectangle at (10,20) of size 20 × 30.
    float x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].x);
        x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y);
        y1 = std::max(y1, vertices[i].y);
    }
    command.bounds = Rect(x0, y0, x1 - x0, y1 - y0);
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
    if (contentGeneration_ != other.contentGeneration_ || setup_ != other.setup_ ||
        commands_.size() != other.commands_.size() || vertices_.size() != other.vertices_.size())
        return false;
    // first and bounds need no comparison: first is the sum of the earlier counts, and bounds
    // follows from the vertices compared below.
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

bool FrameRecording::sameTriangles(const Command& a, const FrameRecording& other,
                                   const Command& b) const {
    if (a.texture != b.texture || !(a.blend == b.blend) || a.count != b.count) return false;
    // Each side uses its own offset, since an earlier batch with a different count shifts all the
    // later ones in only one of the recordings.
    const Vertex* va = vertices_.data() + a.first;
    const Vertex* vb = other.vertices_.data() + b.first;
    for (int i = 0; i < a.count; ++i)
        if (!sameVertex(va[i], vb[i])) return false;
    return true;
}

// damage is written only when the result is Part; for None and Whole the caller's rectangle stays
// untouched.
FrameRecording::Change FrameRecording::changeSince(const FrameRecording& presented,
                                                   const RenderBackend& backend,
                                                   Rect* damage) const {
    // The vertex totals are left out on purpose of this test: a batch that grew or shrank can
    // still be handled as a partial change.
    if (setup_ != presented.setup_ || commands_.size() != presented.commands_.size())
        return Change::Whole;
    // Textures made since leave the pixels under the presented frame's handles as they were;
    // one re-made or drawn into does not.
    const bool texturesMoved = contentGeneration_ != presented.contentGeneration_;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The first rectangle replaces the zeros, which would otherwise stretch the union to the
    // origin. Corners (10,10)-(20,20) and (30,5)-(40,15) join to (10,5)-(40,20).
    const auto add = [&](const Rect& r) {
        x0 = any ? std::min(x0, r.minX()) : r.minX();
        y0 = any ? std::min(y0, r.minY()) : r.minY();
        x1 = any ? std::max(x1, r.maxX()) : r.maxX();
        y1 = any ? std::max(y1, r.maxY()) : r.maxY();
        any = true;
    };
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command &a = commands_[i], &b = presented.commands_[i];
        if (a.kind != b.kind) return Change::Whole;
        // A changed clip can show or hide parts of batches that are themselves equal, so batch
        // bounds would not cover the difference.
        if (a.kind == Kind::PushClip && !(a.clip == b.clip)) return Change::Whole;
        if (a.kind != Kind::Triangles) continue;
        // A batch that moved damages both places: the old one must be repainted without it and the
        // new one with it. With equal triangles one rectangle is enough, and it is added only if
        // the texture's pixels changed after the presented frame.
        if (!sameTriangles(a, presented, b)) {
            add(a.bounds);
            add(b.bounds);
        } else if (texturesMoved && a.texture != kNoTexture &&
                   backend.textureGeneration(a.texture) > presented.contentGeneration_) {
            add(a.bounds);
        }
    }
    if (!any) return Change::None;  // nothing on screen changed
    *damage = Rect(x0, y0, x1 - x0, y1 - y0);
    return Change::Part;
}

void FrameRecording::replay(RenderBackend& backend, const Rect* damage) const {
    if (damage != nullptr)
        backend.beginPartialFrame(setup_, *damage);
    else
        backend.beginFrame(setup_);
    // Every command is sent even with a damage, so clips stay paired and batches overlapping the
    // rectangle are redrawn in order; the backend does the cutting.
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
