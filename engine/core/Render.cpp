/*
 * Maps design points to surface pixels, estimates text sizes and gathers triangles into batches.
 * RenderContext appends vertices while texture and blend stay the same; a change of either, a clip
 * or a reset flushes what is pending, which preserves the drawing order. A flush goes to the
 * recording when there is one, otherwise straight to the backend.
 */
#include "engine/core/Render.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameRecording.h"

namespace engine {

Point FrameSetup::designToPixels(float x, float y) const {
    const Rect& vp = viewportPixels;
    const float sx = designSize.width > 0 ? vp.size.width / designSize.width : 1;
    const float sy = designSize.height > 0 ? vp.size.height / designSize.height : 1;
    // y is flipped: with a 100 × 200 design on a 200 × 400 viewport at (0,50), the point (10,150)
    // lands at (20,150).
    return {vp.minX() + x * sx, vp.minY() + (designSize.height - y) * sy};
}

Rect FrameSetup::viewportIn(Size output) const {
    const Rect rounded(std::round(viewportPixels.minX()), std::round(viewportPixels.minY()),
                       std::round(viewportPixels.size.width),
                       std::round(viewportPixels.size.height));
    return rounded.intersection(Rect(0, 0, output.width, output.height));
}

Size estimateTextSize(const std::string& text, float fontSize) {
    std::size_t lines = 1, longest = 0, current = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else if ((c & 0xC0) != 0x80) {
            ++current;  // count code points, not UTF-8 continuation bytes
        }
    }
    // The last line has no newline to close it, so it is counted here. "ab\nabcd" at size 10 gives
    // 22 × 24.
    longest = std::max(longest, current);
    return {static_cast<float>(longest) * fontSize * 0.55f,
            static_cast<float>(lines) * fontSize * 1.2f};
}

void RenderContext::drawTriangles(TextureHandle texture, const Vertex* vertices, int count,
                                  BlendFunc blend) {
    if (count <= 0) return;
    // This must come before the two assignments below, because flush labels the pending vertices
    // with the stored texture and blend.
    if (!batch_.empty() && (texture != batchTexture_ || !(blend == batchBlend_))) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    batch_.insert(batch_.end(), vertices, vertices + count);
    vertexCount_ += static_cast<std::size_t>(count);
}

void RenderContext::drawQuad(TextureHandle texture, const Vertex quad[4], BlendFunc blend) {
    if (!batch_.empty() && (texture != batchTexture_ || !(blend == batchBlend_))) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    const std::size_t at = batch_.size();
    batch_.resize(at + 6);
    // Taken after the resize, which may move the buffer. The two triangles share the edge from
    // bottom right to top left and wind the same way.
    Vertex* out = batch_.data() + at;
    out[0] = quad[0];
    out[1] = quad[1];
    out[2] = quad[2];
    out[3] = quad[2];
    out[4] = quad[1];
    out[5] = quad[3];
    vertexCount_ += 6;
}

void RenderContext::reset() {
    flush();
    vertexCount_ = 0;
}

void RenderContext::pushClip(const Rect& rect) {
    // Triangles already batched were drawn outside this clip and must go out before it takes
    // effect.
    flush();
    if (recording_ != nullptr)
        recording_->addPushClip(rect);
    else
        backend_.pushClip(rect);
}

void RenderContext::popClip() {
    flush();
    if (recording_ != nullptr)
        recording_->addPopClip();
    else
        backend_.popClip();
}

void RenderContext::flush() {
    if (batch_.empty()) return;
    const int count = static_cast<int>(batch_.size());
    if (recording_ != nullptr)
        recording_->addTriangles(batchTexture_, batch_.data(), count, batchBlend_);
    else
        backend_.drawTriangles(batchTexture_, batch_.data(), count, batchBlend_);
    batch_.clear();
}

}  // namespace engine
