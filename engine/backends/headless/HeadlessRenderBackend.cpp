/*
 * Stands in for a renderer by bookkeeping: images, rendered texts and render targets become
 * entries in one map from handle to size, and drawing only raises counters. A frame runs from
 * beginFrame, which zeroes the running counters, through the draw calls to endFrame, which copies
 * them to the values the lastFrame getters return. Draws between beginTarget and endTarget are
 * left out, so the figures cover the frame itself and not what goes into targets.
 */
#include "engine/backends/headless/HeadlessRenderBackend.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

namespace engine {

namespace {
constexpr std::uint32_t kMaxSide = 16384;  // larger images are refused as damaged

// PNG stores integers with the high byte first; building them by shifts gives the same value on
// every host. The bytes 00 00 03 C0 give 3 × 256 + 192 = 960.
std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}
}  // namespace

bool readPngSize(const std::string& path, Size* size) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // 8 signature bytes, 4 of chunk length, 4 of chunk type, then 4 each for width and height: 24
    // bytes reach just to the end of the size.
    std::array<unsigned char, 24> header{};
    file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    if (file.gcount() != static_cast<std::streamsize>(header.size())) return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header.begin())) return false;
    // The first chunk must be IHDR of 13 bytes: width and height follow its type.
    if (bigEndian32(&header[8]) != 13 || header[12] != 'I' || header[13] != 'H' ||
        header[14] != 'D' || header[15] != 'R')
        return false;
    const std::uint32_t width = bigEndian32(&header[16]);
    const std::uint32_t height = bigEndian32(&header[20]);
    // size is written only after this last check, so on failure the caller's value stays as it
    // was.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    *size = Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

// Handles count upwards and a released one is not handed out again, so a stale handle finds no
// entry instead of another texture's size.
TextureHandle HeadlessRenderBackend::add(Size size) {
    TextureHandle handle = next_++;
    textures_[handle] = size;
    return handle;
}

TextureHandle HeadlessRenderBackend::loadTexture(const std::string& fullPath, Size* pixelSize) {
    Size size;
    if (!readPngSize(fullPath, &size)) return kNoTexture;
    if (pixelSize) *pixelSize = size;
    return add(size);
}

void HeadlessRenderBackend::releaseTexture(TextureHandle texture) { textures_.erase(texture); }

Size HeadlessRenderBackend::textureSize(TextureHandle texture) const {
    auto it = textures_.find(texture);
    return it == textures_.end() ? Size() : it->second;
}

Size HeadlessRenderBackend::measureText(const std::string& text, const TextStyle& style) {
    return estimateTextSize(text, style.fontSize);
}

TextureHandle HeadlessRenderBackend::renderText(const std::string& text, const TextStyle& style,
                                                Size* pixelSize) {
    // The box is used only when both sides are positive; a box of 200 × 0 falls back to the
    // estimated size of the text.
    Size size = style.box.width > 0 && style.box.height > 0 ? style.box : measureText(text, style);
    if (pixelSize) *pixelSize = size;
    return add(size);
}

void HeadlessRenderBackend::beginFrame(const FrameSetup& setup) {
    setup_ = setup;
    drawCalls_ = 0;
    vertices_ = 0;
    clipDepth_ = 0;
}

void HeadlessRenderBackend::drawTriangles(TextureHandle texture, const Vertex* vertices, int count,
                                          BlendFunc blend) {
    if (targetDepth_ > 0) return;
    ++drawCalls_;
    // A negative count would wrap to a huge number in the unsigned sum, so it adds no vertices;
    // the call itself still counts.
    vertices_ += static_cast<std::size_t>(std::max(0, count));
}

void HeadlessRenderBackend::pushClip(const Rect& rect) { ++clipDepth_; }

void HeadlessRenderBackend::popClip() {
    // A pop without a push is ignored, which keeps the depth from going below zero.
    if (clipDepth_ > 0) --clipDepth_;
}

void HeadlessRenderBackend::endFrame() {
    ++frames_;
    // Copied rather than read live, so a query halfway through the next frame still gets the
    // figures of a whole one.
    lastDrawCalls_ = drawCalls_;
    lastVertices_ = vertices_;
}

TextureHandle HeadlessRenderBackend::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return kNoTexture;
    return add(Size(static_cast<float>(width), static_cast<float>(height)));
}

void HeadlessRenderBackend::beginTarget(TextureHandle target, bool clear, Color4B clearColor) {
    ++targetDepth_;
}

void HeadlessRenderBackend::endTarget() {
    // Targets nest: with two open, the first endTarget leaves the depth at 1 and draws stay
    // uncounted until the second.
    if (targetDepth_ > 0) --targetDepth_;
}

// No pixels: nothing can be saved (callers log the failure).
bool HeadlessRenderBackend::savePng(TextureHandle texture, const std::string& path) {
    return false;
}
bool HeadlessRenderBackend::saveFramePng(const std::string& path) { return false; }

}  // namespace engine
