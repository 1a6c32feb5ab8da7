/*
 * Draws coloured, textured triangles with OpenGL ES 2 into a frame texture, and copies that to the
 * window when the frame ends. Because the texture outlives the frame, a partial frame can redraw
 * just the damaged area. Drawing goes to the frame between its begin and end calls, or to the
 * render target on top of targets_; bindTarget and applyClip set the GL state from that stack
 * whenever it changes. Textures are found by handle in textures_, whose records hold what is
 * needed to rebuild texts and targets in a new context. The GL context must be current on the
 * calling thread.
 */
#include "engine/backends/gles2/Gles2RenderBackend.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kMaxTargetPixels = 8192;

// Positions arrive in clip space, already computed by drawTriangles, so no matrix is needed.
const char* const kVertexShader = R"(
attribute vec2 position;
attribute vec2 uv;
attribute vec4 colour;
varying vec2 vUv;
varying vec4 vColour;
void main() {
    vUv = uv;
    vColour = colour;
    gl_Position = vec4(position, 0.0, 1.0);
})";

// The sampler is left at its initial value 0, which matches the GL_TEXTURE0 unit used for drawing.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D image;
varying vec2 vUv;
varying vec4 vColour;
void main() { gl_FragColor = texture2D(image, vUv) * vColour; })";

GLenum factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

// Gives 0 on failure, which GL does not use as the name of a real shader, so makeProgram can test
// for it.
GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char message[512] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        log("gles2: a shader does not compile: %s", message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A null rgba reserves storage with undefined content. The new texture stays bound, which
// makeFrameTarget uses to change its filters. Clamping and filters without mipmaps are what ES 2
// requires for sizes that are not powers of two.
GLuint makeTexture(int width, int height, const void* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

}  // namespace

// A GL context must be current already. The frame texture is not made yet; the first beginFrame
// does that.
std::shared_ptr<Gles2RenderBackend> Gles2RenderBackend::createForCurrentContext(
    int width, int height, std::unique_ptr<PixelSource> pixels) {
    std::shared_ptr<Gles2RenderBackend> backend(
        new Gles2RenderBackend(width, height, std::move(pixels)));
    if (!backend->makeProgram()) return nullptr;
    return backend;
}

std::shared_ptr<Gles2RenderBackend> Gles2RenderBackend::createOffscreen(
    int width, int height, std::unique_ptr<PixelSource> pixels) {
    std::shared_ptr<Gles2RenderBackend> backend =
        createForCurrentContext(width, height, std::move(pixels));
    if (!backend) return nullptr;
    backend->offscreen_ = true;
    // Made at once, so that a failure shows here as null and not in the first frame.
    if (!backend->makeFrameTarget()) return nullptr;
    return backend;
}

// Replaces the kept frame by one of the current output size; its content is lost, so the next
// frame has to be whole. On failure the framebuffer name is left at 0, which is the window's own,
// and bindTarget then lets frames be drawn straight into the window.
bool Gles2RenderBackend::makeFrameTarget() {
    if (frameFramebuffer_ != 0) glDeleteFramebuffers(1, &frameFramebuffer_);
    if (frameTexture_ != 0) glDeleteTextures(1, &frameTexture_);
    frameFramebuffer_ = frameTexture_ = 0;
    frameKept_ = false;
    frameTexture_ = makeTexture(width_, height_, nullptr);
    // Copied to the window texel for pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &frameFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("gles2: cannot make a frame of %d x %d to draw into", width_, height_);
        glDeleteFramebuffers(1, &frameFramebuffer_);
        glDeleteTextures(1, &frameTexture_);
        frameFramebuffer_ = frameTexture_ = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // Remembered so that the begin calls can tell when the output size has changed.
    frameWidth_ = width_;
    frameHeight_ = height_;
    return true;
}

Gles2RenderBackend::Gles2RenderBackend(int width, int height, std::unique_ptr<PixelSource> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

Gles2RenderBackend::~Gles2RenderBackend() {
    for (auto& [handle, record] : textures_) {
        if (record.framebuffer != 0) glDeleteFramebuffers(1, &record.framebuffer);
        if (record.texture != 0) glDeleteTextures(1, &record.texture);
    }
    if (frameFramebuffer_ != 0) glDeleteFramebuffers(1, &frameFramebuffer_);
    if (frameTexture_ != 0) glDeleteTextures(1, &frameTexture_);
    if (white_ != 0) glDeleteTextures(1, &white_);
    if (program_ != 0) glDeleteProgram(program_);
}

bool Gles2RenderBackend::makeProgram() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // GL keeps an attached shader until its program is deleted, so both can be given up here.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("gles2: the shaders do not link");
        return false;
    }
    positionAttribute_ = glGetAttribLocation(program_, "position");
    uvAttribute_ = glGetAttribLocation(program_, "uv");
    colourAttribute_ = glGetAttribLocation(program_, "colour");
    // All bytes are 0xff, so this is opaque white in either byte order. Triangles without a
    // texture use it and show their vertex colours unchanged.
    const std::uint32_t texel = 0xffffffffu;
    white_ = makeTexture(1, 1, &texel);
    return true;
}

// --- textures ------------------------------------------------------------------------------------

TextureHandle Gles2RenderBackend::store(Record record, const std::optional<Image>& image,
                                        Size* pixelSize) {
    // Without a usable image no record is made, and pixelSize is left as it was.
    if (!image || image->width <= 0 || image->height <= 0) return kNoTexture;
    record.width = image->width;
    record.height = image->height;
    record.texture = makeTexture(image->width, image->height, image->rgba.data());
    if (pixelSize != nullptr)
        *pixelSize = Size(static_cast<float>(record.width), static_cast<float>(record.height));
    // The counter goes up with each change of content, so a holder can compare numbers to see
    // whether a texture has changed.
    record.generation = ++contentGeneration_;
    // Numbers are not taken back on release, so an old handle finds nothing instead of someone
    // else's texture.
    const TextureHandle handle = nextHandle_++;
    textures_.emplace(handle, std::move(record));
    return handle;
}

TextureHandle Gles2RenderBackend::loadTexture(const std::string& fullPath, Size* pixelSize) {
    return store(Record{}, pixels_->decodeImage(fullPath), pixelSize);
}

// Unknown handles are ignored. The counter goes up because textureGeneration answers with it for a
// handle that is gone.
void Gles2RenderBackend::releaseTexture(TextureHandle texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    if (it->second.framebuffer != 0) glDeleteFramebuffers(1, &it->second.framebuffer);
    if (it->second.texture != 0) glDeleteTextures(1, &it->second.texture);
    textures_.erase(it);
    ++contentGeneration_;
}

TextureHandle Gles2RenderBackend::renderText(const std::string& text, const TextStyle& style,
                                             Size* pixelSize) {
    Size size;
    std::optional<Image> image = pixels_->renderText(text, style, &size);
    // The size is handed out even if no image came back, so store gets a null pointer for it
    // below.
    if (pixelSize != nullptr) *pixelSize = size;
    Record record;
    // Text and style are kept so that recoverLostContext can render the same text again.
    record.kind = Kind::Text;
    record.text = text;
    record.style = style;
    return store(std::move(record), image, nullptr);
}

Size Gles2RenderBackend::measureText(const std::string& text, const TextStyle& style) {
    return pixels_->measureText(text, style);
}

// Expects the record's width and height to be set. Given pixels become the content; without them
// the target is cleared to transparent, since new texture storage is undefined. The framebuffer
// stays bound, so callers must finish with bindTarget.
bool Gles2RenderBackend::makeTargetFramebuffer(Record* record, const Image* pixels) {
    record->texture = makeTexture(record->width, record->height,
                                  pixels != nullptr ? pixels->rgba.data() : nullptr);
    glGenFramebuffers(1, &record->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, record->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && pixels == nullptr) {
        // The scissor limits glClear too, and one left from earlier drawing would leave part of
        // the target uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return complete;
}

TextureHandle Gles2RenderBackend::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxTargetPixels || height > kMaxTargetPixels) {
        log("gles2: a render target of %d x %d pixels cannot be made", width, height);
        return kNoTexture;
    }
    Record record;
    record.kind = Kind::Target;
    record.width = width;
    record.height = height;
    const bool complete = makeTargetFramebuffer(&record, nullptr);
    const TextureHandle handle = nextHandle_++;
    // Stored before the result is tested, so that releaseTexture can free both GL names on
    // failure.
    textures_.emplace(handle, std::move(record));
    bindTarget();
    if (!complete) {
        log("gles2: cannot make a render target of %d x %d", width, height);
        releaseTexture(handle);
        return kNoTexture;
    }
    textures_.at(handle).generation = ++contentGeneration_;
    return handle;
}

// Must run while the old context still works, as it reads the targets back from GL. The rows keep
// their order, so recoverLostContext can upload them as they are.
void Gles2RenderBackend::keepTargetPixels() {
    for (auto& [handle, record] : textures_) {
        if (record.kind != Kind::Target || record.framebuffer == 0) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, record.framebuffer);
        record.keptPixels = readPixels(record.width, record.height, false);
    }
    bindTarget();
}

// Runs with the new context current. Handles held elsewhere stay valid, because only the GL names
// and generations inside the records change. An open frame and open targets are dropped, as what
// they drew into no longer exists.
void Gles2RenderBackend::recoverLostContext() {
    // The names of the lost context are forgotten, never deleted.
    // The kept frame goes with them; the next frame makes it again and draws whole.
    program_ = white_ = 0;
    frameFramebuffer_ = frameTexture_ = 0;
    frameKept_ = frameFinished_ = false;
    targets_.clear();
    inFrame_ = false;
    if (!makeProgram()) log("gles2: the drawing state cannot be made again; frames stay empty");
    int texts = 0, targets = 0, images = 0;
    for (auto& [handle, record] : textures_) {
        // 0 marks a texture without content, which drawTriangles skips until it has been made
        // again.
        record.texture = record.framebuffer = 0;
        record.generation = ++contentGeneration_;
        switch (record.kind) {
            case Kind::File:
                ++images;  // loaded again by the texture cache
                break;
            case Kind::Text: {
                Size size;
                std::optional<Image> image = pixels_->renderText(record.text, record.style, &size);
                // The old size may already be in use for layout, so a text that comes out in
                // another size is left without a texture.
                if (image && image->width == record.width && image->height == record.height)
                    record.texture = makeTexture(image->width, image->height, image->rgba.data());
                ++texts;
                break;
            }
            case Kind::Target: {
                // Pixels of another size would not fit the upload. Without a matching copy the
                // target comes back transparent.
                const bool kept = record.keptPixels && record.keptPixels->width == record.width &&
                                  record.keptPixels->height == record.height;
                if (!makeTargetFramebuffer(&record, kept ? &*record.keptPixels : nullptr))
                    log("gles2: a render target of %d x %d cannot be made again", record.width,
                        record.height);
                ++targets;
                break;
            }
        }
    }
    bindTarget();
    ++contentGeneration_;
    log("gles2: a new context: %d texts and %d render targets made again, %d images to reload",
        texts, targets, images);
}

// A handle not in the map gives the overall counter, so it looks changed after each change of
// content.
std::uint64_t Gles2RenderBackend::textureGeneration(TextureHandle texture) const {
    if (texture == kNoTexture) return 0;
    auto it = textures_.find(texture);
    return it != textures_.end() ? it->second.generation : contentGeneration_;
}

// --- frames --------------------------------------------------------------------------------------

void Gles2RenderBackend::setOutputSize(int width, int height) {
    // Just noted here; the next begin call sees that the frame texture has another size and has it
    // made again.
    width_ = width;
    height_ = height;
}

Size Gles2RenderBackend::outputSize() const {
    return Size(static_cast<float>(width_), static_cast<float>(height_));
}

void Gles2RenderBackend::recreateTextures() {
    // A GL context keeps its textures for as long as it lives; nothing to make again.
    ++contentGeneration_;
    for (auto& [handle, record] : textures_) record.generation = contentGeneration_;
    // Pixels drawn with the earlier content must not be reused, so the next frame is drawn whole.
    frameKept_ = false;
}

// While frames are suspended this makes no GL call and leaves inFrame_ false, so later drawing to
// the frame is ignored and endFrame returns at once.
void Gles2RenderBackend::beginFrame(const FrameSetup& setup) {
    targets_.clear();
    frame_ = setup;
    partial_ = false;
    inFrame_ = !framesSuspended_;
    const Rect viewport = setup.viewportIn(outputSize());
    // The viewport is the bottom entry of the frame's clip stack, which popClip leaves in place.
    frameClips_.assign(1, viewport);
    if (framesSuspended_) return;
    // frameUnkept_ remembers that making the texture failed, so it is not tried again with each
    // frame.
    if (!frameUnkept_ &&
        (frameFramebuffer_ == 0 || frameWidth_ != width_ || frameHeight_ != height_)) {
        // The first frame, or the window changed size.
        frameUnkept_ = !makeFrameTarget();
    }
    bindTarget();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);  // the letterbox borders
    glClear(GL_COLOR_BUFFER_BIT);
    const Color4B c = setup.clearColor;
    // The borders needed a clear without scissor; from here on the clip holds the second clear to
    // the viewport.
    applyClip();
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Draws on top of the kept pixels, so they must match in size and setup; otherwise the whole frame
// is drawn. The caller has to include in `damage` all that changed, as the rest stays as it was.
void Gles2RenderBackend::beginPartialFrame(const FrameSetup& setup, const Rect& damage) {
    if (framesSuspended_ || !frameKept_ || setup != keptSetup_ || frameWidth_ != width_ ||
        frameHeight_ != height_) {
        beginFrame(setup);
        return;
    }
    targets_.clear();
    frame_ = setup;
    inFrame_ = true;
    partial_ = true;
    ++partialFrames_;
    const Rect viewport = setup.viewportIn(outputSize());
    // Whole pixels around it, and one more on each side: vertices land on whole pixels.
    float x0, y0, x1, y1;
    // Two opposite corners are enough: min and max below sort them, whichever way y runs.
    toPixels(damage.minX(), damage.maxY(), &x0, &y0);
    toPixels(damage.maxX(), damage.minY(), &x1, &y1);
    // An x range of 10.4 to 20.2 gives a left edge of 10 - 1 = 9 and a right edge of 21 + 1 = 22,
    // so a width of 13.
    const float left = std::floor(std::min(x0, x1)) - 1, top = std::floor(std::min(y0, y1)) - 1;
    const Rect pixels(left, top, std::ceil(std::max(x0, x1)) + 1 - left,
                      std::ceil(std::max(y0, y1)) + 1 - top);
    // Cutting to the viewport keeps the clear off the borders. drawTriangles also reads this entry
    // to skip batches outside the damage.
    frameClips_.assign(1, viewport.intersection(pixels));
    bindTarget();
    applyClip();
    const Color4B c = setup.clearColor;
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Gles2RenderBackend::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    partial_ = false;
    targets_.clear();
    frameFinished_ = true;
    // A frame drawn straight into the window cannot be added to later, so it does not count as
    // kept.
    frameKept_ = frameFramebuffer_ != 0;
    keptSetup_ = frame_;
    if (offscreen_) {
        glFlush();
        return;
    }
    // A window's frame: copied to the window, then swapped by the presenter, or by the host
    // after the frame returns (a device's view swaps on its own).
    if (frameFramebuffer_ != 0) copyFrameToWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!present_) {
        glFlush();
        return;
    }
    // Must come before present_, while the window's framebuffer is bound and still holds the
    // frame.
    if (keepLastFrame_) lastFrame_ = readPixels(width_, height_, true);
    present_();
}

// Puts the last finished frame into the window again without new drawing. It does not call
// present_, so a swap is left to the caller.
void Gles2RenderBackend::showKeptFrame() {
    if (offscreen_ || !frameKept_ || frameFramebuffer_ == 0 || framesSuspended_) return;
    copyFrameToWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFlush();
}

// Uses the normal program with white vertices, which leave the texels unchanged. Scissor and
// blending are off because the state of the last batch would crop or mix the copy; applyClip and
// drawTriangles turn them on again.
void Gles2RenderBackend::copyFrameToWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // A strip of two triangles over the whole window: position, texture coordinates, colour.
    static const float kQuad[] = {
        -1, -1, 0, 0, 1, 1, 1, 1,  // bottom left
        1,  -1, 1, 0, 1, 1, 1, 1,  // bottom right
        -1, 1,  0, 1, 1, 1, 1, 1,  // top left
        1,  1,  1, 1, 1, 1, 1, 1,  // top right
    };
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(positionAttribute_);
    glEnableVertexAttribArray(uvAttribute_);
    glEnableVertexAttribArray(colourAttribute_);
    glVertexAttribPointer(positionAttribute_, 2, GL_FLOAT, GL_FALSE, stride, kQuad);
    glVertexAttribPointer(uvAttribute_, 2, GL_FLOAT, GL_FALSE, stride, kQuad + 2);
    glVertexAttribPointer(colourAttribute_, 4, GL_FLOAT, GL_FALSE, stride, kQuad + 4);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Reads whichever framebuffer is bound, so callers bind theirs first. GL delivers the bottom row
// first: frames need the flip to be the right way up, while targets are drawn upside down and do
// not.
std::optional<Image> Gles2RenderBackend::readPixels(int width, int height, bool flip) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    if (flip) {
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        std::vector<std::uint8_t> swap(row);
        // Swaps rows from the outside in and leaves a middle row alone: with a height of 5, rows 0
        // and 4 change places, then 1 and 3.
        for (int y = 0; y < height / 2; ++y) {
            std::uint8_t* a = image.rgba.data() + y * row;
            std::uint8_t* b = image.rgba.data() + (height - 1 - y) * row;
            std::memcpy(swap.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, swap.data(), row);
        }
    }
    return image;
}

std::optional<Image> Gles2RenderBackend::readFrame() {
    if (!frameFinished_) return std::nullopt;
    // This copy is taken by endFrame, and only while keepLastFrame_ is set.
    if (present_) return lastFrame_;  // the window's buffer is gone once swapped
    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
    std::optional<Image> image = readPixels(width_, height_, true);
    bindTarget();
    return image;
}

std::optional<Image> Gles2RenderBackend::readTarget(TextureHandle target) {
    auto it = textures_.find(target);
    // Images and texts have no framebuffer, so only render targets can be read.
    if (it == textures_.end() || it->second.framebuffer == 0) return std::nullopt;
    glBindFramebuffer(GL_FRAMEBUFFER, it->second.framebuffer);
    std::optional<Image> image = readPixels(it->second.width, it->second.height, false);
    // Reading has changed the binding; drawing that is still going on must find its own
    // framebuffer again.
    bindTarget();
    return image;
}

bool Gles2RenderBackend::saveFramePng(const std::string& path) {
    std::optional<Image> frame = readFrame();
    if (!frame) {
        log("gles2: no finished frame to write to \"%s\"", path.c_str());
        return false;
    }
    return pixels_->writePng(*frame, path);
}

bool Gles2RenderBackend::savePng(TextureHandle texture, const std::string& path) {
    std::optional<Image> image = readTarget(texture);
    if (!image) {
        log("gles2: only render targets can be written to \"%s\"", path.c_str());
        return false;
    }
    return pixels_->writePng(*image, path);
}

// --- drawing -------------------------------------------------------------------------------------

void Gles2RenderBackend::toPixels(float x, float y, float* px, float* py) const {
    if (!targets_.empty()) {
        // Drawn upside down: a target's first row is its top one.
        *px = x;
        *py = y;
        return;
    }
    // Only the frame has design coordinates to convert; inside a target they are its pixels
    // already.
    const Point pixels = frame_.designToPixels(x, y);
    *px = pixels.x;
    *py = pixels.y;
}

std::vector<Rect>& Gles2RenderBackend::currentClips() {
    return targets_.empty() ? frameClips_ : targets_.back().clips;
}

// The frame always starts with its viewport or damage as an entry, but a target starts with none
// and then counts as a whole.
Rect Gles2RenderBackend::currentClip() const {
    if (targets_.empty()) return frameClips_.empty() ? Rect() : frameClips_.back();
    const TargetFrame& target = targets_.back();
    if (!target.clips.empty()) return target.clips.back();
    return Rect(0, 0, static_cast<float>(target.width), static_cast<float>(target.height));
}

void Gles2RenderBackend::applyClip() {
    const Rect clip = currentClip();
    const int h = targets_.empty() ? height_ : targets_.back().height;
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom and clips count from the top: at a height of 600, a
    // clip from y = 100 to 150 starts at 600 - 150 = 450.
    glScissor(static_cast<GLint>(clip.minX()), static_cast<GLint>(h - clip.maxY()),
              static_cast<GLsizei>(clip.size.width), static_cast<GLsizei>(clip.size.height));
}

// Brings GL back to the top of targets_ after a push, a pop or a read that bound something else.
// An entry without a handle falls through to the frame's framebuffer, but drawTriangles refuses to
// draw for it.
void Gles2RenderBackend::bindTarget() {
    if (!targets_.empty() && targets_.back().handle != kNoTexture) {
        const Record& record = textures_.at(targets_.back().handle);
        glBindFramebuffer(GL_FRAMEBUFFER, record.framebuffer);
        glViewport(0, 0, record.width, record.height);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
    glViewport(0, 0, width_, height_);
}

// Moves the vertices to whole pixels and then to clip space, and draws them in one call. A batch
// that cannot be drawn is dropped without a message.
void Gles2RenderBackend::drawTriangles(TextureHandle texture, const Vertex* vertices, int count,
                                       BlendFunc blend) {
    if (count < 3 || vertices == nullptr) return;
    // The frame takes drawing only between its begin and end, while a target can be drawn into
    // outside a frame as well.
    if (targets_.empty() ? !inFrame_ : targets_.back().handle == kNoTexture) return;
    GLuint glTexture = white_;
    if (texture != kNoTexture) {
        auto it = textures_.find(texture);
        if (it == textures_.end()) return;
        if (!targets_.empty() && targets_.back().handle == texture) return;  // not into itself
        glTexture = it->second.texture;
        if (glTexture == 0) return;  // lost with a context, not loaded again yet
    }
    const float w = static_cast<float>(targets_.empty() ? width_ : targets_.back().width);
    const float h = static_cast<float>(targets_.empty() ? height_ : targets_.back().height);
    // Vertices left over after the last full triangle are dropped: 8 become 6.
    const int usable = count - count % 3;
    scratch_.resize(static_cast<std::size_t>(usable) * 8);
    // Bounds of the batch for the damage test below. They start reversed, so that vertices inside
    // the surface pull them into place.
    float x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int i = 0; i < usable; ++i) {
        const Vertex& v = vertices[i];
        float px, py;
        toPixels(v.x, v.y, &px, &py);
        // Whole pixels, as the software renderer places vertices: text stays crisp and both
        // backends cover the same pixels.
        px = std::trunc(px);
        py = std::trunc(py);
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
        float* out = scratch_.data() + static_cast<std::size_t>(i) * 8;
        // Pixels become clip space from -1 to 1 with y turned over: in 800 x 600, the pixel (200,
        // 150) becomes (-0.5, 0.5).
        out[0] = px / w * 2 - 1;
        out[1] = 1 - py / h * 2;
        out[2] = v.u;
        out[3] = v.v;
        out[4] = v.r / 255.0f;
        out[5] = v.g / 255.0f;
        out[6] = v.b / 255.0f;
        out[7] = v.a / 255.0f;
    }
    if (partial_ && targets_.empty()) {
        // A batch wholly outside the damage would draw nothing under its scissor.
        const Rect& damage = frameClips_.front();
        if (x1 <= damage.minX() || x0 >= damage.maxX() || y1 <= damage.minY() ||
            y0 >= damage.maxY())
            return;
    }
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glTexture);
    glEnable(GL_BLEND);
    // Colours blend as asked; alpha accumulates as coverage ((one, 1 - source alpha)), or stays
    // for additive blending, as SDL's modes do.
    glBlendFuncSeparate(factor(blend.src), factor(blend.dst),
                        blend.dst == BlendFactor::One ? GL_ZERO : GL_ONE,
                        blend.dst == BlendFactor::One ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(positionAttribute_);
    glEnableVertexAttribArray(uvAttribute_);
    glEnableVertexAttribArray(colourAttribute_);
    // No buffer object is bound here, so GL reads scratch_ directly during glDrawArrays and it
    // must stay unchanged until then. The offsets 0, 2 and 4 pick position, texture coordinates
    // and colour out of the 8 floats of a vertex.
    glVertexAttribPointer(positionAttribute_, 2, GL_FLOAT, GL_FALSE, stride, scratch_.data());
    glVertexAttribPointer(uvAttribute_, 2, GL_FLOAT, GL_FALSE, stride, scratch_.data() + 2);
    glVertexAttribPointer(colourAttribute_, 4, GL_FLOAT, GL_FALSE, stride, scratch_.data() + 4);
    glDrawArrays(GL_TRIANGLES, 0, usable);
}

// Clips nest: the new one is cut with the current one, so an inner clip cannot show more than the
// outer one allows.
void Gles2RenderBackend::pushClip(const Rect& rect) {
    std::vector<Rect>& clips = currentClips();
    float x0, y0, x1, y1;
    toPixels(rect.minX(), rect.maxY(), &x0, &y0);
    toPixels(rect.maxX(), rect.minY(), &x1, &y1);
    // Edges are rounded, not the width, so clips that share an edge meet without a gap. From 10.4
    // to 20.6 the clip runs from 10 to 21 and is 11 wide.
    Rect pixels(std::round(std::min(x0, x1)), std::round(std::min(y0, y1)), 0, 0);
    pixels.size = Size(std::max(0.0f, std::round(std::max(x0, x1)) - pixels.minX()),
                       std::max(0.0f, std::round(std::max(y0, y1)) - pixels.minY()));
    clips.push_back(currentClip().intersection(pixels));
    applyClip();
}

void Gles2RenderBackend::popClip() {
    std::vector<Rect>& clips = currentClips();
    // The frame keeps its bottom entry even after too many pops, or drawing would lose its limits.
    // A target's list may run empty, since currentClip then gives the whole target.
    if (clips.size() > (targets_.empty() ? 1u : 0u)) clips.pop_back();
    applyClip();
}

// --- render targets ------------------------------------------------------------------------------

void Gles2RenderBackend::beginTarget(TextureHandle target, bool clear, Color4B clearColor) {
    TargetFrame frame;
    auto it = textures_.find(target);
    if (it == textures_.end() || it->second.framebuffer == 0) {
        log("gles2: drawing into something that is not a render target; nothing is drawn");
    } else {
        frame.handle = target;
        frame.width = it->second.width;
        frame.height = it->second.height;
        // The copy made for a lost context is out of date once new drawing starts.
        it->second.keptPixels.reset();
    }
    // Pushed even for a bad target, so that its endTarget removes this entry and not an outer one,
    // and the drawing in between is dropped.
    targets_.push_back(frame);
    ++contentGeneration_;
    if (frame.handle != kNoTexture) it->second.generation = contentGeneration_;
    bindTarget();
    if (frame.handle == kNoTexture) return;
    // The new entry has no clips yet, so the scissor covers the whole target and so does the
    // clear.
    applyClip();
    if (clear) {
        glClearColor(clearColor.r / 255.0f, clearColor.g / 255.0f, clearColor.b / 255.0f,
                     clearColor.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Returns to the enclosing target or the frame. Each has its own clip list, so clipping goes on
// where it was before beginTarget. A call without an open target does nothing.
void Gles2RenderBackend::endTarget() {
    if (targets_.empty()) return;
    targets_.pop_back();
    bindTarget();
    applyClip();
}

}  // namespace engine
