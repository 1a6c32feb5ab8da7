#include "engine/backends/sdl/PixmanCompositor.h"

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/sdl/RectQuad.h"

namespace engine {

namespace {

std::uint32_t premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 0) return 0;  // most of a glyph run's texels, and the clear ones of a sheet
    if (a == 255) return argb;
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(argb >> 16 & 255) << 16 | mul(argb >> 8 & 255) << 8 | mul(argb & 255);
}

// ARGB8888 rows packed, no colour key, readable without a lock: pixels to use as they are.
bool packedArgb(SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_HasColorKey(surface) &&
           !SDL_MUSTLOCK(surface) && surface->pitch == surface->w * 4;
}

// Writes the surface's pixels into out as packed ARGB8888, straight; false where SDL cannot
// convert them. Packed ARGB8888 is copied without SDL (which keeps its format lists unlocked), so
// any thread may convert it.
bool packStraight(SDL_Surface* surface, std::uint32_t* out) {
    const int w = surface->w, h = surface->h;
    if (packedArgb(surface)) {
        std::memcpy(out, surface->pixels, static_cast<std::size_t>(w) * h * 4);
        return true;
    }
    if (!SDL_HasColorKey(surface) && !SDL_ISPIXELFORMAT_INDEXED(surface->format->format)) {
        SDL_LockSurface(surface);
        const bool converted =
            SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                              SDL_PIXELFORMAT_ARGB8888, out, w * 4) == 0;
        SDL_UnlockSurface(surface);
        return converted;
    }
    // A colour key becomes alpha, a palette colours: through a converted copy.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb == nullptr) return false;
    SDL_LockSurface(argb);
    for (int y = 0; y < h; ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * w,
                    static_cast<const std::uint8_t*>(argb->pixels) +
                        static_cast<std::size_t>(y) * argb->pitch,
                    static_cast<std::size_t>(w) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

// Turns a decoded surface that only this image holds, of 32-bit pixels with 8-bit channels in
// packed rows, into premultiplied ARGB8888 where it lies; false (nothing changed) for any other.
bool premultiplyInPlace(SDL_Surface* surface) {
    if (surface == nullptr || surface->refcount != 1 || SDL_MUSTLOCK(surface) ||
        SDL_HasColorKey(surface) || surface->pitch != surface->w * 4)
        return false;
    const SDL_PixelFormat& f = *surface->format;
    if (f.BytesPerPixel != 4 || f.Rloss != 0 || f.Gloss != 0 || f.Bloss != 0 ||
        (f.Amask != 0 && f.Aloss != 0))
        return false;
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const std::size_t count = static_cast<std::size_t>(surface->w) * surface->h;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = f.Amask != 0 ? (p & f.Amask) >> f.Ashift : 255;
        pixels[i] = premultiply(a << 24 | ((p & f.Rmask) >> f.Rshift) << 16 |
                                ((p & f.Gmask) >> f.Gshift) << 8 | (p & f.Bmask) >> f.Bshift);
    }
    return true;
}

std::uint16_t colour16(float c) {
    return static_cast<std::uint16_t>(std::clamp(std::lround(c), 0L, 255L) * 257);
}

// The texels from of image as a pixman source stretched to width × height pixels with bilinear
// filtering, its edges held (as SDL's linear stretch holds them); nullptr when it cannot be made.
pixman_image_t* stretchedSource(const std::uint32_t* texels, int stride, const PixelRect& from,
                                int width, int height) {
    auto* first =
        const_cast<std::uint32_t*>(texels) + static_cast<std::size_t>(from.y) * stride + from.x;
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, from.w, from.h, first, stride * 4);
    if (source == nullptr) return nullptr;
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_int_to_fixed(from.w) / width,
                                pixman_int_to_fixed(from.h) / height);
    pixman_image_set_transform(source, &scale);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    return source;
}

// A scaled copy: the source rectangle (tinted first where it has a tint) stretched over the
// destination, the visible part's rows top to bottom drawn.
void compositeScaled(const PixmanImage& image, const RectQuad& quad, pixman_op_t op,
                     pixman_image_t* destination, std::vector<std::uint32_t>& scratch, int top,
                     int bottom) {
    const PixelRect& target = quad.destination;
    const PixelRect& from = quad.source;
    const float alpha = std::clamp(quad.a, 0.0f, 255.0f) / 255.0f;
    const bool white = quad.r >= 255 && quad.g >= 255 && quad.b >= 255;
    const std::uint32_t* texels = image.premultiplied();
    PixelRect part = from;
    int stride = image.width();
    pixman_image_t* mask = nullptr;
    if (!white) {
        // Tinted into scratch first, then stretched from there.
        scratch.resize(static_cast<std::size_t>(from.w) * from.h);
        pixman_image_t* whole =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(),
                                     const_cast<std::uint32_t*>(texels), image.width() * 4);
        pixman_image_t* tinted =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, from.w, from.h, scratch.data(), from.w * 4);
        const pixman_color_t tint{colour16(quad.r * alpha), colour16(quad.g * alpha),
                                  colour16(quad.b * alpha), colour16(quad.a)};
        pixman_image_t* tintMask = pixman_image_create_solid_fill(&tint);
        pixman_image_set_component_alpha(tintMask, 1);
        pixman_image_composite32(PIXMAN_OP_SRC, whole, tintMask, tinted, from.x, from.y, 0, 0, 0, 0,
                                 from.w, from.h);
        pixman_image_unref(tintMask);
        pixman_image_unref(tinted);
        pixman_image_unref(whole);
        texels = scratch.data();
        stride = from.w;
        part = {0, 0, from.w, from.h};
    } else if (quad.a < 255) {
        const pixman_color_t fade{0, 0, 0, colour16(quad.a)};
        mask = pixman_image_create_solid_fill(&fade);
    }
    pixman_image_t* source = stretchedSource(texels, stride, part, target.w, target.h);
    if (source != nullptr) {
        // The rows and columns cut off: the source's follow the destination's through the
        // transform.
        const PixelRect& visible = quad.visible;
        pixman_image_composite32(op, source, mask, destination, visible.x - target.x,
                                 top - target.y, 0, 0, visible.x, top, visible.w, bottom - top);
        pixman_image_unref(source);
    }
    if (mask != nullptr) pixman_image_unref(mask);
}

}  // namespace

std::unique_ptr<PixmanImage> PixmanImage::fromSurface(SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    std::unique_ptr<PixmanImage> result(new PixmanImage);
    ++surface->refcount;  // released by SDL_FreeSurface once converted
    result->surface_ = surface;
    result->width_ = surface->w;
    result->height_ = surface->h;
    return result;
}

const std::uint32_t* PixmanImage::premultiplied() const {
    if (pixels_ == nullptr && surface_ != nullptr) makePremultiplied();
    return pixels_;
}

const std::uint32_t* PixmanImage::straight() const {
    if (straightPixels() == nullptr && surface_ != nullptr) makeStraight();
    return straightPixels();
}

const std::uint32_t* PixmanImage::straightPixels() const {
    if (straightSurface_ != nullptr)
        return static_cast<const std::uint32_t*>(straightSurface_->pixels);
    return straight_.get();
}

bool PixmanImage::convertsAlone() const {
    return surface_ != nullptr && pixels_ == nullptr && packedArgb(surface_);
}

void PixmanImage::makePremultiplied() const {
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    if (straightPixels() == nullptr && premultiplyInPlace(surface_)) {
        // The decoded pixels become the premultiplied ones: an image is held once.
        pixelsSurface_ = surface_;
        surface_ = nullptr;
        pixels_ = static_cast<const std::uint32_t*>(pixelsSurface_->pixels);
        return;
    }
    auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    if (const std::uint32_t* from = straightPixels()) {
        for (std::size_t i = 0; i < count; ++i) pixels[i] = premultiply(from[i]);
        ownPixels_ = std::move(pixels);
    } else if (surface_ != nullptr && packStraight(surface_, pixels.get())) {
        for (std::size_t i = 0; i < count; ++i) pixels[i] = premultiply(pixels[i]);
        ownPixels_ = std::move(pixels);
    }
    pixels_ = ownPixels_.get();
    if (pixels_ == nullptr && surface_ != nullptr) {  // cannot be converted: nothing to keep
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    releaseSurface();
}

void PixmanImage::makeStraight() const {
    if (surface_ == nullptr || straightPixels() != nullptr) return;
    if (packedArgb(surface_)) {
        ++surface_->refcount;  // the surface's own pixels are the straight form
        straightSurface_ = surface_;
    } else {
        auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(
            static_cast<std::size_t>(width_) * height_);
        if (packStraight(surface_, pixels.get())) straight_ = std::move(pixels);
    }
    releaseSurface();
}

void PixmanImage::releaseSurface() const {
    if (surface_ == nullptr || pixels_ == nullptr) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void PixmanImage::restoreStraight(SDL_Surface* surface) {
    if (surface == nullptr || straightPixels() != nullptr || surface_ != nullptr ||
        surface->w != width_ || surface->h != height_)
        return;
    ++surface->refcount;
    surface_ = surface;
    makeStraight();
    if (surface_ != nullptr) {  // kept while the premultiplied form is still to be made
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

PixmanImage::~PixmanImage() {
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    if (pixelsSurface_ != nullptr) SDL_FreeSurface(pixelsSurface_);
    if (straightSurface_ != nullptr) SDL_FreeSurface(straightSurface_);
}

PixmanImage* PixmanImage::keptStretch(const PixelRect& from, int width, int height,
                                      std::uint64_t frame) const {
    const auto same = [&](const Stretch& s) {
        return s.width == width && s.height == height && s.from.x == from.x && s.from.y == from.y &&
               s.from.w == from.w && s.from.h == from.h;
    };
    auto it = std::find_if(stretches_.begin(), stretches_.end(), same);
    if (it == stretches_.end()) {
        stretches_.push_back({from, width, height, frame, nullptr});
        return nullptr;
    }
    if (it->lastFrame == frame && it->image == nullptr) return nullptr;  // asked again this frame
    it->lastFrame = frame;
    if (it->image == nullptr) {
        it->image.reset(new PixmanImage);
        it->image->stretchOf_ = this;
        it->image->stretchFrom_ = from;
        it->image->width_ = width;
        it->image->height_ = height;
    }
    return it->image.get();
}

void PixmanImage::makeStretch() {
    if (!stretchPending()) return;
    const std::uint32_t* texels = stretchOf_->premultiplied();
    if (texels == nullptr) return;
    pixman_image_t* source =
        stretchedSource(texels, stretchOf_->width(), stretchFrom_, width_, height_);
    if (source == nullptr) return;
    auto pixels =
        std::make_unique_for_overwrite<std::uint32_t[]>(static_cast<std::size_t>(width_) * height_);
    pixman_image_t* into =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels.get(), width_ * 4);
    if (into != nullptr) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, into, 0, 0, 0, 0, 0, 0, width_,
                                 height_);
        pixman_image_unref(into);
        ownPixels_ = std::move(pixels);
        pixels_ = ownPixels_.get();
    }
    pixman_image_unref(source);
}

std::int64_t PixmanImage::dropStretchesBefore(std::uint64_t frame) {
    std::erase_if(stretches_, [frame](const Stretch& s) { return s.lastFrame < frame; });
    std::int64_t kept = 0;
    for (const Stretch& s : stretches_)
        if (s.image != nullptr) kept += static_cast<std::int64_t>(s.width) * s.height;
    return kept;
}

RectQuad fromKeptStretch(const RectQuad& quad) {
    RectQuad copy = quad;
    const PixelRect& visible = quad.visible;
    copy.source = {visible.x - quad.destination.x, visible.y - quad.destination.y, visible.w,
                   visible.h};
    copy.destination = visible;
    return copy;
}

void compositeRect(const PixmanImage& image, const RectQuad& quad, PixmanBlend blend,
                   SDL_Surface* frame, std::vector<std::uint32_t>& scratch, PixelRows rows) {
    // Rows cut off move the source's top with the destination's: every pixel left takes the
    // texel it takes whole.
    PixelRect target = quad.destination, from = quad.source;
    if (from.w != target.w || from.h != target.h) {
        const PixelRect& visible = quad.visible;
        const int top = std::max(visible.y, rows.from);
        const int bottom = std::min(visible.y + visible.h, rows.to);
        if (bottom <= top || visible.w <= 0) return;
        if (image.premultiplied() == nullptr) return;
        pixman_image_t* destination =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, frame->w, frame->h,
                                     static_cast<std::uint32_t*>(frame->pixels), frame->pitch);
        if (destination == nullptr) return;
        compositeScaled(image, quad,
                        blend == PixmanBlend::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER,
                        destination, scratch, top, bottom);
        pixman_image_unref(destination);
        return;
    }
    const int top = std::max(target.y, rows.from), bottom = std::min(target.y + target.h, rows.to);
    if (bottom <= top) return;
    from.y += top - target.y;
    target.y = top;
    target.h = from.h = bottom - top;
    const std::uint32_t* texels = image.premultiplied();
    if (texels == nullptr) return;
    // An image of its own on every call: pixman notes what it learns about an image in it, which
    // threads drawing at once must not share.
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(),
                                 const_cast<std::uint32_t*>(texels), image.width() * 4);
    pixman_image_t* destination =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, frame->w, frame->h,
                                 static_cast<std::uint32_t*>(frame->pixels), frame->pitch);
    if (destination == nullptr || source == nullptr) {
        if (destination != nullptr) pixman_image_unref(destination);
        if (source != nullptr) pixman_image_unref(source);
        return;
    }
    // Additive is (source alpha, one): the premultiplied source added.
    const pixman_op_t op = blend == PixmanBlend::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    const int w = target.w, h = target.h;
    const float alpha = std::clamp(quad.a, 0.0f, 255.0f) / 255.0f;
    const bool white = quad.r >= 255 && quad.g >= 255 && quad.b >= 255;
    pixman_image_t* const texture = source;
    int sourceX = from.x, sourceY = from.y;
    pixman_image_t* mask = nullptr;
    pixman_image_t* tinted = nullptr;
    if (!white) {
        // A tint multiplies the colour but not what shows through, which a per-channel mask in
        // the blend would: the source is tinted into a scratch image first.
        scratch.resize(static_cast<std::size_t>(w) * h);
        tinted = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, scratch.data(), w * 4);
        const pixman_color_t tint{colour16(quad.r * alpha), colour16(quad.g * alpha),
                                  colour16(quad.b * alpha), colour16(quad.a)};
        pixman_image_t* tintMask = pixman_image_create_solid_fill(&tint);
        pixman_image_set_component_alpha(tintMask, 1);
        pixman_image_composite32(PIXMAN_OP_SRC, source, tintMask, tinted, sourceX, sourceY, 0, 0, 0,
                                 0, w, h);
        pixman_image_unref(tintMask);
        source = tinted;
        sourceX = sourceY = 0;
    } else if (quad.a < 255) {
        const pixman_color_t fade{0, 0, 0, colour16(quad.a)};
        mask = pixman_image_create_solid_fill(&fade);
    }
    pixman_image_composite32(op, source, mask, destination, sourceX, sourceY, 0, 0, target.x,
                             target.y, w, h);
    if (mask != nullptr) pixman_image_unref(mask);
    if (tinted != nullptr) pixman_image_unref(tinted);
    pixman_image_unref(texture);
    pixman_image_unref(destination);
}

}  // namespace engine
