#pragma once
// The rendering interface a backend implements (sdl: real pixels; headless: sizes only), and the
// RenderContext nodes draw into. Nodes turn themselves into textured, vertex-coloured triangles
// in design points; the backend maps design points to pixels with the viewport it is given.
// Depends on engine/base only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

/// A backend's texture or render target; 0 means "none" (or, in drawTriangles, "no texture").
using TextureHandle = std::uint64_t;
inline constexpr TextureHandle kNoTexture = 0;

/// Straight (non-premultiplied) alpha blending: what sprites and labels use by default.
inline constexpr BlendFunc kBlendNormal{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
/// Additive blending (source alpha, one).
inline constexpr BlendFunc kBlendAdditive{BlendFactor::SrcAlpha, BlendFactor::One};

/// One vertex: position in design points after the node's world transform (or target pixels
/// inside a render target), texture coordinates in [0, 1] with v = 0 at the image's top row, and
/// the colour that multiplies the texel (r, g, b the cascaded colour, a the cascaded opacity).
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

/// How a label's text is set: font name, size in points, an optional fixed box (0 × 0: the text's
/// own size) and the alignment of the text inside the box.
struct TextStyle {
    std::string fontName = "Arial";
    float fontSize = 12;
    Size box;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Top;
};

/// A size for text where nothing can measure it: lines of about 0.55 em per code point, 1.2 em
/// high each.
Size estimateTextSize(const std::string& text, float fontSize);

/// What the director tells the backend at the start of each frame.
struct FrameSetup {
    Size designSize;      ///< the design resolution (points)
    Rect viewportPixels;  ///< where the design area lands on the surface, in pixels (top-left
                          ///< origin)
    Size framePixels;     ///< the whole surface in pixels
    Color4B clearColor{0, 0, 0, 255};

    /// Where a design-space point (origin bottom left) lands on the surface, in pixels (origin
    /// top left).
    Point designToPixels(float x, float y) const;
    /// The viewport in whole pixels, cut to a surface of output's size.
    Rect viewportIn(Size output) const;
    bool operator==(const FrameSetup&) const = default;
};

/// The services a rendering backend offers. Every call comes from the main thread.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;

    /// Loads an image file (a full path). Returns kNoTexture for a missing or damaged file; on
    /// success stores the image's size in pixels.
    virtual TextureHandle loadTexture(const std::string& fullPath, Size* pixelSize) = 0;
    virtual void releaseTexture(TextureHandle texture) = 0;

    /// Renders text in white into a new texture (the label colours it through vertex colours).
    /// With a box the texture has the box's size and the text is wrapped and aligned in it.
    /// May return kNoTexture (no pixels, e.g. headless); pixelSize is always set.
    virtual TextureHandle renderText(const std::string& text, const TextStyle& style,
                                     Size* pixelSize) = 0;
    /// The size the text takes without a box (one line per '\n').
    virtual Size measureText(const std::string& text, const TextStyle& style) = 0;

    virtual void beginFrame(const FrameSetup& setup) = 0;
    /// Draws count vertices (count is a multiple of 3) as triangles with the texture (kNoTexture:
    /// solid vertex colours) and blend function.
    virtual void drawTriangles(TextureHandle texture, const Vertex* vertices, int count,
                               BlendFunc blend) = 0;
    /// Restricts drawing to a rectangle (in the coordinates of the current vertices); clips nest
    /// by intersection.
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;

    /// A texture that can be drawn into, width × height pixels, cleared to transparent.
    virtual TextureHandle createRenderTarget(int width, int height) = 0;
    /// Redirects drawing into target until endTarget; vertices are then in target pixels with
    /// the origin at the bottom left. clear: whether to clear to clearColor first.
    virtual void beginTarget(TextureHandle target, bool clear, Color4B clearColor) = 0;
    virtual void endTarget() = 0;
    /// Writes a texture or render target as a PNG file; false when it cannot (no pixels, I/O).
    virtual bool savePng(TextureHandle texture, const std::string& path) = 0;
    /// Writes the last finished frame as a PNG file; false when it cannot.
    virtual bool saveFramePng(const std::string& path) = 0;

    /// A count that moves whenever pixels may change under a handle a frame already drew: a
    /// texture made, re-made or released, a render target drawn into. A backend without pixels
    /// keeps 0.
    virtual std::uint64_t contentGeneration() const { return 0; }
    /// False while the backend draws no frames (their drawing would be lost).
    virtual bool drawsFrames() const { return true; }

    /// Whether the backend keeps its last finished frame, so that beginPartialFrame can redraw
    /// a part of it.
    virtual bool keepsFrame() const { return false; }
    /// The content generation at which the pixels under texture last changed (it was made,
    /// re-made or drawn into); for a handle the backend does not know (released), the current
    /// one.
    virtual std::uint64_t textureGeneration(TextureHandle) const { return contentGeneration(); }
    /// Starts a frame that redraws only damage (a rectangle in design points) over the last
    /// finished frame, which showed the same frame set-up: what is drawn outside it is cut away,
    /// and outside it the last frame stays. A backend that cannot draws the frame whole.
    virtual void beginPartialFrame(const FrameSetup& setup, const Rect& damage) {
        (void)damage;
        beginFrame(setup);
    }
};

/// What a host drives beyond drawing: a backend that shows frames on a surface of its own.
class SurfaceRenderBackend : public RenderBackend {
  public:
    /// The drawing surface in pixels.
    virtual Size outputSize() const = 0;
    /// While suspended, frames draw nothing (render targets still do): for catch-up steps.
    virtual void setFrameDrawingSuspended(bool suspended) = 0;
    virtual bool isFrameDrawingSuspended() const = 0;
    /// Re-creates every texture under the same handles, for a reset render device.
    virtual void recreateTextures() = 0;
    /// A short name for the log ("software", "opengl", "gles2").
    virtual const char* rendererName() const = 0;
};

class FrameRecording;

/// Where a visit draws: batches triangles of the same texture and blend into one backend call
/// and carries the clip stack. Created by the director for each frame and by RenderTexture.
class RenderContext {
  public:
    explicit RenderContext(RenderBackend& backend) : backend_(backend) {}
    /// A context whose drawing is written into recording, not sent to the backend (which still
    /// serves textures and render targets).
    RenderContext(RenderBackend& backend, FrameRecording& recording)
        : backend_(backend), recording_(&recording) {}
    ~RenderContext() { flush(); }
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    RenderBackend& backend() { return backend_; }

    void drawTriangles(TextureHandle texture, const Vertex* vertices, int count, BlendFunc blend);
    /// A quad given as bottom-left, bottom-right, top-left, top-right.
    void drawQuad(TextureHandle texture, const Vertex quad[4], BlendFunc blend);
    void pushClip(const Rect& rect);
    void popClip();
    /// Sends what is batched to the backend.
    void flush();
    /// Flushes and starts counting again (the director reuses one context, and its buffer, for
    /// every frame).
    void reset();

    /// Vertices drawn through this context so far (for tests and statistics).
    std::size_t vertexCount() const { return vertexCount_; }

  private:
    RenderBackend& backend_;
    FrameRecording* recording_ = nullptr;
    std::vector<Vertex> batch_;
    TextureHandle batchTexture_ = kNoTexture;
    BlendFunc batchBlend_{};
    std::size_t vertexCount_ = 0;
};

/// A vertex at p (already transformed) with texture coordinates and colour.
inline Vertex makeVertex(Point p, float u, float v, Color4B c) {
    return Vertex{p.x, p.y, u, v, c.r, c.g, c.b, c.a};
}

}  // namespace engine
