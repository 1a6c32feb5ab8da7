/*
 * Draws textured triangles in software, into an offscreen surface or a window. Two queues write to
 * the same surface, SDL's renderer and the bands (pixman copies, fills, blitted triangles); before
 * work goes to one, the other is flushed, which keeps the drawing order. A texture is a record of
 * what made it, a file, a text or a target size, so its pixels can be made late or made again.
 * Between beginFrame and endFrame, drawTriangles splits its input into upright rectangles and
 * triangle runs, trying the bands first. Render targets form a stack and are drawn by SDL alone.
 */
#include "engine/backends/sdl/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/backends/sdl/BandedFrame.h"
#include "engine/backends/sdl/GeometryClip.h"
#include "engine/backends/sdl/PixmanCompositor.h"
#include "engine/backends/sdl/RectQuad.h"
#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlImageFile.h"
#include "engine/backends/sdl/SdlSystem.h"
#include "engine/backends/sdl/TriangleBlitter.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

// Buffers kept between calls so their memory is reused. drawTriangles fills pixels, drawGeometry
// refills clipped for each run, and fillTriangles refills vertices, so nothing in them may be
// relied on after the next such call.
struct SdlRenderBackend::Scratch {
    std::vector<ClipVertex> pixels, clipped;
    std::vector<SDL_Vertex> vertices;
};

namespace {

// A limit on each side, not on the area. readPngSize accepts images up to twice this, 16384 a
// side.
constexpr int kMaxTargetPixels = 8192;

// SDL's built-in modes are all the software renderer offers; the common blend functions map
// exactly, the rare ones to the nearest.
SDL_BlendMode blendModeFor(BlendFunc blend) {
    using F = BlendFactor;
    // Tested first, so the source factor plays no part once the destination factor is one.
    if (blend.dst == F::One) return SDL_BLENDMODE_ADD;  // (source alpha, one) and (one, one)
    if (blend.src == F::DstColor && blend.dst == F::Zero) return SDL_BLENDMODE_MOD;
    if (blend.src == F::DstColor && blend.dst == F::OneMinusSrcAlpha) return SDL_BLENDMODE_MUL;
    if (blend.src == F::One && blend.dst == F::Zero) return SDL_BLENDMODE_NONE;
    // Whatever matched nothing above ends here, ordinary source-alpha blending included.
    return SDL_BLENDMODE_BLEND;
}

// The size a PNG file's header gives; false for anything that is not a PNG with a header.
bool readPngSize(const std::string& path, int* width, int* height) {
    std::ifstream file(path, std::ios::binary);
    // The signature takes 8 bytes; the first chunk follows with its length at 8, its type at 12,
    // the width at 16 and the height at 20, so 24 bytes are enough.
    unsigned char header[24];
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    const auto big = [&](int at) {
        // PNG numbers are big-endian: bytes 0, 0, 1, 64 give 256 + 64 = 320. A number with its top
        // bit set turns negative and is refused by the range test below.
        return static_cast<int>(static_cast<std::uint32_t>(header[at]) << 24 |
                                static_cast<std::uint32_t>(header[at + 1]) << 16 |
                                static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3]);
    };
    *width = big(16);
    *height = big(20);
    return *width > 0 && *height > 0 && *width <= kMaxTargetPixels * 2 &&
           *height <= kMaxTargetPixels * 2;
}

// Rounds first, then clamps: 254.6 becomes 255, 300 becomes 255 and -3 becomes 0.
Uint8 channel(float c) { return static_cast<Uint8>(std::clamp(std::lround(c), 0L, 255L)); }

// The casts drop fractions, so a left edge of 10.7 becomes 10.
SDL_Rect toSdlRect(const Rect& r) {
    return SDL_Rect{static_cast<int>(r.minX()), static_cast<int>(r.minY()),
                    static_cast<int>(r.size.width), static_cast<int>(r.size.height)};
}

// Reads the renderer's current target (the whole of it) as RGBA.
std::optional<Image> readPixels(SDL_Renderer* renderer, int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // The stride is exactly four bytes per pixel, matching the image's rows, which have no
    // padding.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             width * 4) != 0) {
        log("sdl: cannot read pixels: %s", SDL_GetError());
        return std::nullopt;
    }
    return image;
}

}  // namespace

// --- images --------------------------------------------------------------------------------------

std::optional<Image> imageFromSurface(SDL_Surface* surface) {
    // The surface stays the caller's; imageTakingSurface is the variant that consumes it.
    if (surface == nullptr) return std::nullopt;
    const int w = surface->w, h = surface->h;
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // Converted straight into the image's buffer; a colour key or a palette through a converted
    // copy, which applies them.
    if (!SDL_HasColorKey(surface) && !SDL_ISPIXELFORMAT_INDEXED(surface->format->format)) {
        // Some surfaces, such as run-length encoded ones, have valid pixels only while locked.
        SDL_LockSurface(surface);
        const int converted =
            SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                              SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4);
        SDL_UnlockSurface(surface);
        if (converted != 0) return std::nullopt;
        return image;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) return std::nullopt;
    SDL_LockSurface(rgba);
    // Copied row by row because a surface may pad its rows: the source advances by its pitch, the
    // image by w * 4.
    for (int y = 0; y < h; ++y) {
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// Consumes the surface on every path: it is either handed to the image's buffer or converted and
// freed, also when the conversion fails. The caller must not use it afterwards.
std::optional<Image> imageTakingSurface(SDL_Surface* surface) {
    if (surface == nullptr) return std::nullopt;
    // The pixels can be adopted without a copy only if they already look like an image's: same
    // byte order, no colour key to apply, readable without a lock, and rows without padding.
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(surface) &&
        !SDL_MUSTLOCK(surface) && surface->pitch == surface->w * 4) {
        Image image;
        image.width = surface->w;
        image.height = surface->h;
        // The surface travels along as the buffer's owner, and the function given here frees it
        // when the buffer lets go, so it is not freed in this branch.
        image.rgba = PixelBuffer::takeOver(
            static_cast<std::uint8_t*>(surface->pixels),
            static_cast<std::size_t>(surface->w) * surface->h * 4,
            [](void* owner) { SDL_FreeSurface(static_cast<SDL_Surface*>(owner)); }, surface);
        return image;
    }
    std::optional<Image> image = imageFromSurface(surface);
    SDL_FreeSurface(surface);
    return image;
}

std::optional<Image> loadImageFile(const std::string& path) {
    startSdl(SdlPart::Core);
    return imageTakingSurface(loadPngSurface(path));
}

bool saveImagePng(const Image& image, const std::string& path) {
    startSdl(SdlPart::Core);
    if (image.width <= 0 || image.height <= 0) {
        log("sdl: nothing to write to \"%s\"", path.c_str());
        return false;
    }
    // The surface borrows the image's pixels without copying them. SDL asks for a mutable pointer,
    // but encoding only reads, which is why the const can be cast away.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        log("sdl: cannot write \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    // The image is encoded into memory, then written with every write checked: the PNG writer
    // does not report a failed write to its stream (a full disk would pass as success). A PNG is
    // never much larger than its pixels, so the buffer has room to spare; a buffer filled to its
    // end counts as a failure.
    std::string png(image.rgba.size() + static_cast<std::size_t>(image.height) + 65536, '\0');
    // For an image of 100 x 50 pixels the buffer has 20000 + 50 + 65536 = 85586 bytes, so a usable
    // result is at most 85585 long.
    SDL_RWops* memory = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    bool encoded = memory != nullptr && IMG_SavePNG_RW(surface, memory, 0) == 0;
    // The stream's position is the encoded length; it must be read before the stream is closed.
    const Sint64 length = memory != nullptr ? SDL_RWtell(memory) : -1;
    if (memory != nullptr) SDL_RWclose(memory);
    // Frees the wrapper alone; the pixels still belong to the image.
    SDL_FreeSurface(surface);
    encoded = encoded && length > 0 && static_cast<std::size_t>(length) < png.size();
    if (!encoded) {
        log("sdl: cannot encode \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    png.resize(static_cast<std::size_t>(length));
    return FileUtils::writeFileAtomically(path, png);  // logs its own line when it fails
}

// --- making
// ----------------------------------------------------------------------------------------

std::shared_ptr<SdlRenderBackend> SdlRenderBackend::createOffscreen(int width, int height,
                                                                    int drawThreads) {
    if (!startSdl(SdlPart::Core)) return nullptr;
    if (width <= 0 || height <= 0 || width > kMaxTargetPixels || height > kMaxTargetPixels) {
        log("sdl: an offscreen surface of %d x %d pixels cannot be made", width, height);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        log("sdl: cannot make the offscreen renderer: %s", SDL_GetError());
        if (surface != nullptr) SDL_FreeSurface(surface);
        return nullptr;
    }
    // From here the backend owns both and its destructor frees them. The failures above had to
    // clean up by themselves.
    std::shared_ptr<SdlRenderBackend> backend(new SdlRenderBackend(renderer, surface));
    backend->bands_ = std::make_unique<BandedFrame>(drawThreads);
    return backend;
}

std::shared_ptr<SdlRenderBackend> SdlRenderBackend::createForWindow(SDL_Window* window,
                                                                    int drawThreads) {
    if (window == nullptr || !startSdl(SdlPart::Core)) return nullptr;
    // Without this SDL shows the window's surface through a GL renderer's texture, which on a
    // machine without GPU drivers runs every present through OpenGL in software. A value the
    // user set (in the environment) wins over this one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        log("sdl: cannot make a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<SdlRenderBackend> backend(new SdlRenderBackend(renderer, nullptr));
    // Must be set before windowSurface is called, which asks SDL for this window's surface.
    backend->window_ = window;
    backend->surface_ = backend->windowSurface();
    if (backend->surface_ != nullptr) {
        // Bands are made whenever a surface is accepted, so code that has tested surface_ uses
        // bands_ without a test of its own.
        backend->bands_ = std::make_unique<BandedFrame>(drawThreads);
    } else {
        log("sdl: the window's surface is not 32-bit RGB; SDL draws the frames alone");
        // Without a window, beginFrame stops asking for the surface. surface_ and bands_ stay
        // null, which turns the fast paths off and makes endFrame copy frames when they are to be
        // kept.
        backend->window_ = nullptr;
    }
    return backend;
}

// SDL may replace a window's surface when the window is resized, so the pointer is fetched anew
// and compared with surface_ to notice that.
SDL_Surface* SdlRenderBackend::windowSurface() const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return nullptr;
    // The frame's layout (ARGB8888); the alpha byte may be unused (RGB888), which changes no
    // colour: every blend here computes a pixel's colour without its old alpha.
    const SDL_PixelFormat& f = *surface->format;
    const bool frameLayout = f.BytesPerPixel == 4 && f.Rmask == 0x00ff0000u &&
                             f.Gmask == 0x0000ff00u && f.Bmask == 0x000000ffu &&
                             (f.Amask == 0 || f.Amask == 0xff000000u);
    return frameLayout ? surface : nullptr;
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer),
      surface_(surface),
      fonts_(std::make_unique<SdlFonts>()),
      scratch_(std::make_unique<Scratch>()) {}

SdlRenderBackend::~SdlRenderBackend() {
    bands_.reset();  // what is recorded lands before the textures go
    // Textures go while their renderer still exists: destroying a renderer also frees its
    // textures, and freeing them afterwards would touch dead memory.
    for (auto& [handle, record] : textures_)
        if (record.texture != nullptr) SDL_DestroyTexture(record.texture);
    textures_.clear();
    dropWhiteTexture();
    fonts_.reset();
    if (lastFrame_ != nullptr) SDL_FreeSurface(lastFrame_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (isOffscreen()) SDL_FreeSurface(surface_);  // a window owns its surface
}

int SdlRenderBackend::drawThreads() const { return bands_ != nullptr ? bands_->threads() : 1; }

void SdlRenderBackend::limitDrawThreads(int threads) {
    if (bands_ != nullptr) bands_->limitThreads(threads);
}

int SdlRenderBackend::drawThreadsInUse() const {
    return bands_ != nullptr ? bands_->threadsInUse() : 1;
}

// Writes the recorded band work into the surface. Call it before SDL draws, before a texture that
// the work may read is freed, and before surface_ is replaced. It does nothing without bands or
// without pending work, so calling it too often costs little.
void SdlRenderBackend::flushBands() {
    if (bands_ == nullptr || !bands_->pending()) return;
    SDL_LockSurface(surface_);
    bands_->flush();
    SDL_UnlockSurface(surface_);
}

const char* SdlRenderBackend::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

Size SdlRenderBackend::outputSize() const {
    // The size stays 0 x 0 when SDL cannot give one.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

// The new surface and renderer are made before the old ones are touched, so a failure leaves the
// backend as it was. The same size returns early and keeps everything, while a real change clears
// the contents of render targets.
bool SdlRenderBackend::resizeOffscreen(int width, int height) {
    if (!isOffscreen()) return false;
    if (width <= 0 || height <= 0 || width > kMaxTargetPixels || height > kMaxTargetPixels) {
        log("sdl: an offscreen surface of %d x %d pixels cannot be made", width, height);
        return false;
    }
    if (surface_->w == width && surface_->h == height) return true;
    // The recorded work belongs to the old surface and must land before that surface is freed.
    flushBands();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        log("sdl: cannot resize the offscreen renderer: %s", SDL_GetError());
        if (surface != nullptr) SDL_FreeSurface(surface);
        return false;
    }
    // Textures belong to a renderer: move every one to the new renderer.
    for (auto& [handle, record] : textures_) {
        if (record.texture != nullptr) SDL_DestroyTexture(record.texture);
        record.texture = nullptr;
    }
    // The white texel belongs to the old renderer as well; whiteTexture makes it again on demand.
    dropWhiteTexture();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = renderer;
    surface_ = surface;
    // The new surface holds no frame yet, so readFrame must give nothing until the next endFrame.
    frameFinished_ = false;
    recreateTextures();
    return true;
}

// --- textures
// -------------------------------------------------------------------------------------

TextureHandle SdlRenderBackend::store(Record record) {
    // Raised when a texture is added, released, re-created or drawn into, that is, whenever what
    // the handles show may have changed.
    ++contentGeneration_;
    // Handles count upwards and are not given out again after a release, so a stale one finds
    // nothing.
    const TextureHandle handle = nextHandle_++;
    textures_.emplace(handle, std::move(record));
    return handle;
}

SdlRenderBackend::Record* SdlRenderBackend::find(TextureHandle texture) {
    auto it = textures_.find(texture);
    return it == textures_.end() ? nullptr : &it->second;
}

// The fast paths' counterpart of makeTexture: it fills pixels and the size and makes no SDL
// texture. On failure the record is unchanged, but a text's size has still been reported.
bool SdlRenderBackend::makePixels(Record& record, Size* textSize) {
    SDL_Surface* surface = makeSurface(record, textSize);
    if (surface == nullptr) return false;
    // Premultiplied in the surface when first drawn: decoded or rendered again should the
    // blitter need the straight pixels.
    record.pixels = PixmanImage::fromSurface(surface);
    record.width = surface->w;
    record.height = surface->h;
    SDL_FreeSurface(surface);
    return true;
}

// Changes nothing in the record, so it can be repeated whenever pixels are needed again: for an
// SDL texture or to restore the straight colours. The caller frees the result. textSize is left
// alone for files.
SDL_Surface* SdlRenderBackend::makeSurface(const Record& record, Size* textSize) {
    if (record.kind == Kind::File) return loadPngSurface(record.path);
    Size size;
    SDL_Surface* surface = fonts_->render(record.text, record.style, &size);
    if (textSize != nullptr) *textSize = size;
    return surface;
}

// For a target, width and height are inputs; for files and texts they are outputs, taken from the
// surface. The texture is returned and not stored, so the caller assigns it to the record.
SDL_Texture* SdlRenderBackend::makeTexture(Record& record, Size* textSize) {
    SDL_Texture* texture = nullptr;
    if (record.kind == Kind::Target) {
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    record.width, record.height);
        if (texture == nullptr) return nullptr;
        // A target may be made while another is bound, so the binding is saved and put back. A new
        // target's contents are undefined until this clear makes them transparent.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, texture);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderTarget(renderer_, previous);
    } else {
        SDL_Surface* surface = makeSurface(record, textSize);
        if (surface == nullptr) return nullptr;
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        if (texture != nullptr) {
            record.width = surface->w;
            record.height = surface->h;
        }
        SDL_FreeSurface(surface);
    }
    if (texture != nullptr) {
        // Draw calls set their own blend mode each time; the linear filter stays for the texture's
        // life.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

// No record means a solid colour, drawn from the white texel. A record that has just its own
// pixels gets a texture here on first need, by decoding or rendering it again. Targets are left
// out because a new one would be empty, and undecoded images because decode has to run first.
SDL_Texture* SdlRenderBackend::sdlTexture(Record* record) {
    if (record == nullptr) return whiteTexture();
    if (record->texture == nullptr && !record->undecoded && record->kind != Kind::Target)
        record->texture = makeTexture(*record);
    return record->texture;
}

// The blitter needs colours not multiplied by alpha. If the image no longer has them, its source
// is decoded or rendered again to restore them. A null result makes blitTriangles decline, and
// SDL's filler draws the triangles instead.
const std::uint32_t* SdlRenderBackend::straightPixels(Record& record) {
    if (record.pixels == nullptr) return nullptr;
    if (const std::uint32_t* pixels = record.pixels->straight()) return pixels;
    SDL_Surface* surface = makeSurface(record);
    record.pixels->restoreStraight(surface);
    if (surface != nullptr) SDL_FreeSurface(surface);
    return record.pixels->straight();
}

SDL_Texture* SdlRenderBackend::whiteTexture() {
    if (white_ != nullptr) return white_;
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_ == nullptr) return nullptr;
    // One opaque white texel: multiplied by a vertex colour it gives that colour unchanged. The 4
    // below is the length of its row in bytes.
    const Uint32 texel = 0xffffffffu;
    SDL_UpdateTexture(white_, nullptr, &texel, 4);
    return white_;
}

TextureHandle SdlRenderBackend::loadTexture(const std::string& fullPath, Size* pixelSize) {
    Record record;
    record.kind = Kind::File;
    record.path = fullPath;
    // A PNG is decoded when it is first drawn: a sheet nobody shows costs its header only.
    record.undecoded = true;
    // If the header gives no usable size, the file is decoded at once, which sets the size from
    // the real surface; only when that fails too is there no handle. With a good header, damage
    // further on shows at the first draw, and the handle stays valid but draws nothing.
    if (!readPngSize(fullPath, &record.width, &record.height) && !decode(record)) return kNoTexture;
    if (pixelSize != nullptr)
        *pixelSize = Size(static_cast<float>(record.width), static_cast<float>(record.height));
    return store(std::move(record));
}

// Returns whether the record can be drawn, decoding it first if that is still due.
bool SdlRenderBackend::decode(Record& record) {
    if (!record.undecoded) return record.texture != nullptr || record.pixels != nullptr;
    // Cleared before the attempt, so a broken file is read and logged once, not on each draw.
    record.undecoded = false;
    // On the fast paths pixman and the blitter draw from the image's own pixels; SDL gets a
    // texture only when it draws the image itself.
    if (drawsOnFastPaths())
        makePixels(record);
    else
        record.texture = makeTexture(record);
    if (record.texture == nullptr && record.pixels == nullptr) {
        log("sdl: cannot read the image \"%s\"; it is not drawn", record.path.c_str());
        return false;
    }
    return true;
}

void SdlRenderBackend::releaseTexture(TextureHandle texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    flushBands();  // the bands may still read its pixels
    ++contentGeneration_;
    // Null for an image that lives in its own pixels; those go with the record.
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

TextureHandle SdlRenderBackend::renderText(const std::string& text, const TextStyle& style,
                                           Size* pixelSize) {
    Record record;
    record.kind = Kind::Text;
    record.text = text;
    record.style = style;
    Size size;
    if (drawsOnFastPaths())
        makePixels(record, &size);
    else
        record.texture = makeTexture(record, &size);
    // Reported before the failure test: an empty text gives no texture, yet its caller still
    // learns the line height.
    if (pixelSize != nullptr) *pixelSize = size;
    if (record.texture == nullptr && record.pixels == nullptr) return kNoTexture;
    return store(std::move(record));
}

Size SdlRenderBackend::measureText(const std::string& text, const TextStyle& style) {
    // The surface rendered for measuring stays in fonts_, so a renderText of the same text and
    // style right after does not draw it twice.
    return fonts_->measure(text, style);
}

TextureHandle SdlRenderBackend::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxTargetPixels || height > kMaxTargetPixels) {
        log("sdl: a render target of %d x %d pixels cannot be made", width, height);
        return kNoTexture;
    }
    Record record;
    record.kind = Kind::Target;
    record.width = width;
    record.height = height;
    // The size must already be in the record, since makeTexture reads it for a target.
    record.texture = makeTexture(record);
    if (record.texture == nullptr) {
        log("sdl: cannot make a render target of %d x %d: %s", width, height, SDL_GetError());
        return kNoTexture;
    }
    return store(std::move(record));
}

void SdlRenderBackend::dropWhiteTexture() {
    if (white_ != nullptr) SDL_DestroyTexture(white_);
    white_ = nullptr;
}

// Makes the SDL textures again after their contents or their renderer are gone. Files and texts
// come back from their source, while targets come back transparent and have to be redrawn. A
// texture that cannot be made stays null and its record is skipped when drawn.
void SdlRenderBackend::recreateTextures() {
    flushBands();
    ++contentGeneration_;
    dropWhiteTexture();
    for (auto& [handle, record] : textures_) {
        if (record.undecoded) continue;  // made when first drawn, as before
        if (record.texture != nullptr) SDL_DestroyTexture(record.texture);
        record.texture = nullptr;
        // Pixels of our own belong to no renderer; their texture is made again when SDL needs it.
        if (record.pixels != nullptr && record.kind != Kind::Target) continue;
        record.texture = makeTexture(record);
        if (record.texture == nullptr) {
            log("sdl: cannot re-create a texture (%s)",
                record.kind == Kind::File ? record.path.c_str() : "generated");
        }
    }
    // The bound target's texture was just replaced, so SDL must be pointed at the new one.
    if (!targets_.empty()) bindTarget(targets_.back().handle);
}

// --- frames
// ------------------------------------------------------------------------------------------

void SdlRenderBackend::beginFrame(const FrameSetup& setup) {
    if (!targets_.empty()) {
        log("sdl: a frame began inside a render target; the target is ended");
        targets_.clear();
    }
    // Must come before surface_ changes below, because pending work was recorded for the present
    // surface.
    flushBands();
    if (window_ != nullptr) {
        // A resized window has a new surface, which holds no finished frame.
        SDL_Surface* surface = windowSurface();
        if (surface != surface_) frameFinished_ = false;
        surface_ = surface;
    }
    frame_ = setup;
    inFrame_ = true;
    // Suspended frames do not advance the serial, so kept stretches do not age while nothing is
    // drawn.
    if (!framesSuspended_) {
        ++frameSerial_;
        dropUnusedStretches();
    }
    // The size, the clear and the fill below concern the frame itself, so no target may stay
    // bound.
    SDL_SetRenderTarget(renderer_, nullptr);
    const Size output = outputSize();
    const Rect viewport = setup.viewportIn(output);
    // Leaves exactly one clip, the viewport, dropping any that the last frame did not pop.
    frameClips_.assign(1, viewport);
    // The setup, clips and surface are already up to date, so the rest of the frame can run
    // normally while drawingNow turns its draws away.
    if (framesSuspended_) return;

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox borders
    SDL_RenderClear(renderer_);
    const Color4B c = setup.clearColor;
    // The clear above covers the whole output in opaque black, so a black clear colour needs no
    // second fill.
    if (!(c == Color4B{0, 0, 0, 255})) {
        const SDL_Rect area = toSdlRect(viewport);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &area);
    }
}

void SdlRenderBackend::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    // Recorded work has to be in the surface before it is presented.
    flushBands();
    if (!targets_.empty()) {
        log("sdl: a frame ended inside a render target; the target is ended");
        targets_.clear();
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    // The frame count and frameFinished_ stay as they are: a suspended frame replaces nothing.
    if (framesSuspended_) return;
    // Without direct access to a surface, the frame has to be copied before presenting, as a
    // renderer's contents are not dependable afterwards.
    if (surface_ == nullptr && keepLastFrame_) captureFrame();
    SDL_RenderPresent(renderer_);
    ++framesPresented_;
    frameFinished_ = true;
}

void SdlRenderBackend::captureFrame() {
    const Size output = outputSize();
    const int w = static_cast<int>(output.width), h = static_cast<int>(output.height);
    // The copy is reused from frame to frame and made again only when the output size changes.
    if (lastFrame_ == nullptr || lastFrame_->w != w || lastFrame_->h != h) {
        if (lastFrame_ != nullptr) SDL_FreeSurface(lastFrame_);
        lastFrame_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    }
    if (lastFrame_ == nullptr) return;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, lastFrame_->pixels,
                             lastFrame_->pitch) != 0)
        log("sdl: cannot keep the frame: %s", SDL_GetError());
}

std::optional<Image> SdlRenderBackend::readFrame() const {
    // Gives nothing until a frame has been finished. With a surface the pixels are read directly;
    // without one the answer is the copy made by captureFrame, if there is one.
    if (!frameFinished_) return std::nullopt;
    if (window_ != nullptr && windowSurface() != surface_) return std::nullopt;  // resized since
    if (surface_ != nullptr) {
        if (bands_->pending()) bands_->flush();  // read in the middle of a frame
        SDL_RenderFlush(renderer_);
        return imageFromSurface(surface_);
    }
    return imageFromSurface(lastFrame_);
}

bool SdlRenderBackend::saveFramePng(const std::string& path) {
    std::optional<Image> frame = readFrame();
    if (!frame) {
        log("sdl: no finished frame to write to \"%s\"", path.c_str());
        return false;
    }
    return saveImagePng(*frame, path);
}

// --- drawing
// ----------------------------------------------------------------------------------------

bool SdlRenderBackend::drawingNow() const {
    // Inside a target, drawing is allowed even outside a frame or while frames are suspended. A
    // target that beginTarget refused sits on the stack without a texture, and draws into it are
    // dropped here.
    if (!targets_.empty()) return targets_.back().handle != kNoTexture;
    return inFrame_ && !framesSuspended_;
}

// Targets have one unit per pixel with y pointing up, while SDL counts rows downwards: in a target
// 256 high, y = 10 lands on 246. Outside a target, the frame's setup does the mapping.
void SdlRenderBackend::toPixels(float x, float y, float* px, float* py) const {
    if (!targets_.empty()) {
        *px = x;
        *py = static_cast<float>(targets_.back().height) - y;
        return;
    }
    const Point pixels = frame_.designToPixels(x, y);
    *px = pixels.x;
    *py = pixels.y;
}

// Each target has its own stack, so clips pushed inside one do not affect the frame or an outer
// target.
std::vector<Rect>& SdlRenderBackend::currentClips() {
    return targets_.empty() ? frameClips_ : targets_.back().clips;
}

Rect SdlRenderBackend::currentClip() const {
    // An empty rectangle clips everything away; it is the answer before the first frame.
    if (targets_.empty()) return frameClips_.empty() ? Rect() : frameClips_.back();
    const TargetFrame& target = targets_.back();
    if (!target.clips.empty()) return target.clips.back();
    // With no clip pushed, the whole target is the limit. The record is looked up because the
    // texture may have been released while its target was still open.
    const Record* record = textures_.count(target.handle) ? &textures_.at(target.handle) : nullptr;
    return record
               ? Rect(0, 0, static_cast<float>(record->width), static_cast<float>(record->height))
               : Rect();
}

// Takes vertices in design or target coordinates and draws them in order. Unknown handles,
// undecodable images and calls outside a frame or target are ignored.
void SdlRenderBackend::drawTriangles(TextureHandle texture, const Vertex* vertices, int count,
                                     BlendFunc blend) {
    if (count < 3 || vertices == nullptr || !drawingNow()) return;
    int textureWidth = 0, textureHeight = 0;  // 0 × 0: a solid colour
    Record* record = nullptr;
    if (texture != kNoTexture) {
        record = find(texture);
        if (record == nullptr || !decode(*record)) return;
        if (!targets_.empty() && targets_.back().handle == texture)
            return;  // cannot draw into itself
        textureWidth = record->width;
        textureHeight = record->height;
    }

    Scratch& scratch = *scratch_;
    // Drops an incomplete last triangle: 20 vertices give 18.
    const int usable = count - count % 3;
    scratch.pixels.resize(static_cast<std::size_t>(usable));
    for (int i = 0; i < usable; ++i) {
        const Vertex& v = vertices[i];
        ClipVertex& p = scratch.pixels[static_cast<std::size_t>(i)];
        toPixels(v.x, v.y, &p.x, &p.y);
        p.u = v.u;
        p.v = v.v;
        p.r = v.r;
        p.g = v.g;
        p.b = v.b;
        p.a = v.a;
    }

    // Upright quads go as rectangles; runs of everything else between them as triangles, in
    // drawing order.
    const SDL_BlendMode mode = blendModeFor(blend);
    // In these two modes a source pixel with zero alpha leaves the destination as it was, so
    // classifyQuad may disregard invisible parts. In the other modes such a pixel still changes
    // the result.
    const bool transparentIsNothing = mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD;
    const Rect clip = currentClip();
    // composites is the same test that compositeWithPixman makes, so this is true exactly when
    // rectangles of this call go to pixman.
    const bool cutStretches = record != nullptr && composites(*record, mode);
    int runStart = 0;
    // Looks at groups of six vertices. With 21 vertices and an upright quad at 6 to 11, vertices 0
    // to 5 are drawn as triangles, then the rectangle, and then 12 to 20 after the loop, including
    // the odd last triangle.
    for (int i = 0; i + 6 <= usable; i += 6) {
        const RectQuad quad = classifyQuad(scratch.pixels.data() + i, textureWidth, textureHeight,
                                           clip, transparentIsNothing, cutStretches);
        if (quad.kind == RectQuad::Kind::Triangles) continue;
        // Whatever waited in the run comes earlier in drawing order, so it is drawn before the
        // rectangle.
        drawGeometry(record, runStart, i - runStart, mode);
        // A quad that is neither triangles nor a rectangle is skipped, but the run still restarts
        // behind it.
        if (quad.kind == RectQuad::Kind::Rect) drawRect(record, quad, mode);
        runStart = i + 6;
    }
    drawGeometry(record, runStart, usable - runStart, mode);
}

// Clips a run of vertices and draws what is left, by the blitter if it accepts, otherwise by SDL.
// The counters grow only when one of them took the work.
void SdlRenderBackend::drawGeometry(Record* record, int first, int count, int blendMode) {
    if (count < 3) return;
    Scratch& scratch = *scratch_;
    scratch.clipped.clear();
    clipTriangles(scratch.pixels.data() + first, count, currentClip(), scratch.clipped);
    if (scratch.clipped.empty()) return;
    // blitTriangles declines before drawing anything, so the fallback can draw the whole run
    // without doubling a triangle.
    if (!blitTriangles(record, blendMode) &&
        !fillTriangles(record, 0, static_cast<int>(scratch.clipped.size()), blendMode))
        return;
    trianglesDrawn_ += static_cast<std::uint64_t>(scratch.clipped.size() / 3);
    for (std::size_t i = 0; i + 2 < scratch.clipped.size(); i += 3) {
        const ClipVertex &a = scratch.clipped[i], &b = scratch.clipped[i + 1],
                         &c = scratch.clipped[i + 2];
        // Half the cross product of two edges: corners (0,0), (4,0) and (0,3) give 12 / 2 = 6
        // pixels. The absolute value makes the winding irrelevant.
        pixelsCovered_ += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
}

// first and count are vertices of scratch.clipped, not triangles. That buffer is only read here,
// because blitTriangles calls this while walking through it.
bool SdlRenderBackend::fillTriangles(Record* record, int first, int count, int blendMode) {
    flushBands();  // what the bands hold lands first
    // Solid colours are drawn from a white texel too: untextured geometry ignores the blend
    // mode in the software renderer.
    SDL_Texture* texture = sdlTexture(record);
    if (texture == nullptr) return false;
    Scratch& scratch = *scratch_;
    scratch.vertices.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const ClipVertex& c =
            scratch.clipped[static_cast<std::size_t>(first) + static_cast<std::size_t>(i)];
        scratch.vertices[static_cast<std::size_t>(i)] = SDL_Vertex{
            {c.x, c.y}, {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}, {c.u, c.v}};
    }
    // Geometry takes its colours from the vertices alone: no modulation left by a copy.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, static_cast<SDL_BlendMode>(blendMode));
    return SDL_RenderGeometry(renderer_, texture, scratch.vertices.data(), count, nullptr, 0) == 0;
}

// Draws the clipped triangles through the bands, leaving single runs to SDL where blittable says
// no. It returns false, with nothing drawn, for a target, another blend mode or a texture without
// straight pixels.
bool SdlRenderBackend::blitTriangles(Record* record, int blendMode) {
    if (surface_ == nullptr || !targets_.empty()) return false;
    if (blendMode != SDL_BLENDMODE_BLEND && blendMode != SDL_BLENDMODE_ADD) return false;
    BlitTexture texture;  // white unless the record has pixels
    if (record != nullptr) {
        const std::uint32_t* straight = straightPixels(*record);
        if (straight == nullptr) return false;
        texture = {straight, record->pixels->width(), record->pixels->height()};
    }
    const std::vector<ClipVertex>& clipped = scratch_->clipped;
    const BlitBlend blend =
        blendMode == SDL_BLENDMODE_ADD ? BlitBlend::Additive : BlitBlend::Normal;
    const int triangles = static_cast<int>(clipped.size() / 3);
    // In drawing order: runs of triangles SDL's filler must draw go to it as they come.
    for (int i = 0; i < triangles;) {
        // Of five triangles where only the third is not blittable, 0 and 1 go to the bands, then
        // fillTriangles gets first = 6 and count = 3 and flushes them, and 3 and 4 go to the bands
        // again.
        int end = i;
        while (end < triangles && !blittable(clipped.data(), triangles, end)) ++end;
        if (end > i) {
            fillTriangles(record, 3 * i, 3 * (end - i), blendMode);
            i = end;
            continue;
        }
        SDL_RenderFlush(renderer_);  // what SDL has queued lands first
        for (; i < triangles && blittable(clipped.data(), triangles, i); ++i)
            bands_->triangle(texture, &clipped[3 * static_cast<std::size_t>(i)], blend, surface_);
    }
    return true;
}

// Tries the routes from the most direct to the most general: pixman for images with their own
// pixels, a band fill for solid colours on the frame, then SDL's fill or copy for targets, other
// blend modes and textures SDL holds.
void SdlRenderBackend::drawRect(Record* record, const RectQuad& quad, int blendMode) {
    const auto mode = static_cast<SDL_BlendMode>(blendMode);
    pixelsCovered_ += static_cast<double>(quad.visible.w) * quad.visible.h;
    if (record != nullptr && compositeWithPixman(*record, quad, mode)) {
        ++rectsDrawn_;
        return;
    }
    const SDL_Rect destination{quad.destination.x, quad.destination.y, quad.destination.w,
                               quad.destination.h};
    // Follows SDL's convention, 0 for success; -1 stays if no route could draw, and the rectangle
    // is not counted.
    int drawn = -1;
    if (record == nullptr && surface_ != nullptr && targets_.empty() &&
        (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD)) {
        SDL_RenderFlush(renderer_);  // what SDL has queued lands first
        // Packed as ARGB to match the surface: alpha 255, red 255, green 128 and blue 0 give
        // 0xffff8000.
        const std::uint32_t colour = static_cast<std::uint32_t>(channel(quad.a)) << 24 |
                                     static_cast<std::uint32_t>(channel(quad.r)) << 16 |
                                     static_cast<std::uint32_t>(channel(quad.g)) << 8 |
                                     channel(quad.b);
        bands_->fill(colour, quad.destination,
                     mode == SDL_BLENDMODE_ADD ? BlitBlend::Additive : BlitBlend::Normal, surface_);
        drawn = 0;
    } else if (record == nullptr) {
        // SDL is about to draw, so what the bands still hold has to land underneath.
        flushBands();
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_SetRenderDrawColor(renderer_, channel(quad.r), channel(quad.g), channel(quad.b),
                               channel(quad.a));
        drawn = SDL_RenderFillRect(renderer_, &destination);
    } else if (SDL_Texture* texture = sdlTexture(record)) {
        flushBands();
        const SDL_Rect source{quad.source.x, quad.source.y, quad.source.w, quad.source.h};
        // The quad's colour and opacity multiply the texels. They stay set on the texture, so each
        // user of it must set its own.
        SDL_SetTextureColorMod(texture, channel(quad.r), channel(quad.g), channel(quad.b));
        SDL_SetTextureAlphaMod(texture, channel(quad.a));
        SDL_SetTextureBlendMode(texture, mode);
        drawn = SDL_RenderCopy(renderer_, texture, &source, &destination);
    }
    if (drawn == 0) ++rectsDrawn_;
}

// Pixman writes straight into the frame's surface, so it needs the image's own pixels, no open
// target and one of the two blend modes it is used for.
bool SdlRenderBackend::composites(const Record& record, int blendMode) const {
    return record.pixels != nullptr && surface_ != nullptr && targets_.empty() &&
           (blendMode == SDL_BLENDMODE_BLEND || blendMode == SDL_BLENDMODE_ADD);
}

// Returns false with nothing drawn if composites says no, and drawRect then goes on to its other
// routes.
bool SdlRenderBackend::compositeWithPixman(const Record& record, const RectQuad& quad,
                                           int blendMode) {
    if (!composites(record, blendMode)) return false;
    SDL_RenderFlush(renderer_);  // what SDL has queued lands first
    // A stretch the frames draw again and again (a frame of another size than the design's
    // stretches nearly every copy) is kept stretched, within a budget of pixels.
    PixmanImage* stretch = nullptr;
    const PixelRect& to = quad.destination;
    // Multiplied in 64 bits, since a strongly enlarged quad can have more pixels than an int
    // holds.
    const std::int64_t pixels = static_cast<std::int64_t>(to.w) * to.h;
    // The first limit works out to the area of the surface: on 1280 x 720, a stretch above 921600
    // pixels is not kept. The second is tested before adding, so the total may pass the budget by
    // at most one such stretch.
    if ((quad.source.w != to.w || quad.source.h != to.h) && !record.pixels->convertsAlone() &&
        pixels <= stretchBudget() / kStretchBudgetFrames && keptStretchPixels_ < stretchBudget()) {
        stretch = record.pixels->keptStretch(quad.source, to.w, to.h, frameSerial_);
        // A running count for this frame; dropUnusedStretches replaces it with the sum the images
        // report.
        if (stretch != nullptr && stretch->stretchPending()) keptStretchPixels_ += pixels;
    }
    SDL_LockSurface(surface_);
    bands_->composite(*record.pixels, quad,
                      blendMode == SDL_BLENDMODE_ADD ? PixmanBlend::Additive : PixmanBlend::Normal,
                      surface_, stretch);
    SDL_UnlockSurface(surface_);
    return true;
}

// Needs a surface, which composites has checked before this is called. The budget follows the
// surface's size, so it adapts when the window is resized.
std::int64_t SdlRenderBackend::stretchBudget() const {
    return static_cast<std::int64_t>(surface_->w) * surface_->h * kStretchBudgetFrames;
}

// beginFrame calls this after flushing the bands, so no recorded copy still needs a stretch that
// is dropped here.
void SdlRenderBackend::dropUnusedStretches() {
    if (bands_ == nullptr) return;
    keptStretchPixels_ = 0;
    // The serial is unsigned, so during the first frames a plain subtraction would wrap to a huge
    // number and drop every stretch; 0 keeps them.
    const std::uint64_t since =
        frameSerial_ > kStretchKeptFrames ? frameSerial_ - kStretchKeptFrames : 0;
    for (auto& [handle, record] : textures_)
        if (record.pixels != nullptr)
            keptStretchPixels_ += record.pixels->dropStretchesBefore(since);
}

void SdlRenderBackend::pushClip(const Rect& rect) {
    std::vector<Rect>& clips = currentClips();
    float x0, y0, x1, y1;
    toPixels(rect.minX(), rect.maxY(), &x0, &y0);  // top left
    toPixels(rect.maxX(), rect.minY(), &x1, &y1);  // bottom right
    // Edges are rounded, not the size, so clips that share an edge meet without a gap: edges at
    // 10.4 and 20.6 become 10 and 21, a width of 11. Sorting the corners copes with a mapping that
    // swaps them.
    Rect pixels(std::round(std::min(x0, x1)), std::round(std::min(y0, y1)), 0, 0);
    pixels.size = Size(std::max(0.0f, std::round(std::max(x0, x1)) - pixels.minX()),
                       std::max(0.0f, std::round(std::max(y0, y1)) - pixels.minY()));
    // Intersected with the current clip, so a nested clip can only narrow what is visible.
    clips.push_back(currentClip().intersection(pixels));
}

void SdlRenderBackend::popClip() {
    // A target's stack starts empty and may become empty again. Popping more often than was pushed
    // is ignored.
    std::vector<Rect>& clips = currentClips();
    // The frame's first clip is the viewport: it stays.
    if (clips.size() > (targets_.empty() ? 1u : 0u)) clips.pop_back();
}

// --- render targets
// -----------------------------------------------------------------------------------

void SdlRenderBackend::bindTarget(TextureHandle target) {
    // No handle, or one that was released, binds the frame itself.
    Record* record = target != kNoTexture ? find(target) : nullptr;
    SDL_SetRenderTarget(renderer_, record != nullptr ? record->texture : nullptr);
}

void SdlRenderBackend::beginTarget(TextureHandle target, bool clear, Color4B clearColor) {
    Record* record = find(target);
    TargetFrame frame;
    if (record == nullptr || record->kind != Kind::Target || record->texture == nullptr) {
        log("sdl: drawing into something that is not a render target; nothing is drawn");
    } else {
        frame.handle = target;
        frame.height = record->height;
    }
    flushBands();  // SDL draws into the target
    // Pushed even when the texture was refused, so that the matching endTarget removes this entry
    // and not an outer target.
    targets_.push_back(frame);
    ++contentGeneration_;
    bindTarget(frame.handle);
    if (clear && frame.handle != kNoTexture) {
        // Replaces the old pixels, alpha included, so a transparent clear colour really empties
        // the target.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderClear(renderer_);
    }
}

void SdlRenderBackend::endTarget() {
    if (targets_.empty()) return;
    targets_.pop_back();
    // Goes back to the enclosing target, or to the frame when this was the outermost.
    bindTarget(targets_.empty() ? kNoTexture : targets_.back().handle);
}

std::optional<Image> SdlRenderBackend::readTexture(TextureHandle texture) {
    // Pending work is written out before the renderer's target is switched further down.
    flushBands();
    Record* record = find(texture);
    if (record == nullptr ||
        (record->texture == nullptr && record->pixels == nullptr && !record->undecoded))
        return std::nullopt;
    // Images and texts are read from what made them: exact, where drawing through a scratch
    // target would resample them.
    switch (record->kind) {
        case Kind::File:
            // Read from disk again, so the file must still be there; the record's own pixels may
            // already be premultiplied.
            return loadImageFile(record->path);
        case Kind::Text: {
            Size size;
            return imageTakingSurface(fonts_->render(record->text, record->style, &size));
        }
        case Kind::Target:
            break;
    }
    // The read can happen in the middle of drawing, so the binding is put back afterwards.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, record->texture);
    std::optional<Image> image = readPixels(renderer_, record->width, record->height);
    SDL_SetRenderTarget(renderer_, previous);
    return image;
}

bool SdlRenderBackend::savePng(TextureHandle texture, const std::string& path) {
    std::optional<Image> image = readTexture(texture);
    if (!image) {
        log("sdl: no texture to write to \"%s\"", path.c_str());
        return false;
    }
    return saveImagePng(*image, path);
}

}  // namespace engine
