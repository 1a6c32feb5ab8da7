/*
 * Builds sprites from files, cached frames or textures and turns their state into a textured quad.
 * The init methods and frame setters settle the texture, the pixel rectangle, its rotation and the
 * trim offset; quadGeometry derives positions and texture coordinates from these at each draw, so
 * a flip or frame change needs no further update. The texture decides whether anything is drawn:
 * without one, quadGeometry returns false. ProgressTimer uses the same geometry to draw part of a
 * sprite.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/core/Render.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {
// Runs init on a new sprite and hands it to autorelease only on success; on failure the sprite is
// deleted directly and the caller gets nullptr.
template <class Init>
Sprite* makeSprite(Init&& init) {
    auto* sprite = new Sprite();
    if (!init(*sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    return makeSprite([&](Sprite& s) { return s.initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeSprite([&](Sprite& s) {
        s.initWithFile(file);
        // The rectangle is applied only when the image loaded, so a sprite with a missing file
        // keeps its zero size instead of taking up the requested area.
        if (s.texture_) s.setTextureRect(rect);
        return true;
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return makeSprite([&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getPixelSize();
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    textureName_ = file;
    Texture2D* texture = TextureCache::shared().addImage(file);  // logs a missing file
    if (texture == nullptr) return true;                         // an empty sprite
    Size size = texture->getPixelSize();
    texture_ = texture;
    setTextureRect(Rect(0, 0, size.width, size.height));
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    init();
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(frameName);  // logs a miss
    if (frame != nullptr) setDisplayFrame(frame);
    // Set after setDisplayFrame, which stores the frame's own name, so the requested name is kept
    // whether or not the frame was found.
    frameName_ = frameName;
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    init();
    texture_ = texture;
    if (texture) setTextureRect(rect);
    return true;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    // Stored before setTextureRect runs, which drops a held frame whose rectangle or rotation
    // differs from its arguments. The values passed below come from this same frame, so it stays
    // held.
    frame_ = frame;
    if (frame == nullptr) {
        texture_ = nullptr;
        frameName_.clear();
        rect_ = Rect();
        unflippedOffset_ = Point();
        setContentSize({});
        return;
    }
    frameName_ = frame->getName();
    texture_ = frame->getTexture();
    unflippedOffset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(frameName))
        setDisplayFrame(frame);
}

SpriteFrame* Sprite::displayFrame() const {
    if (frame_) return frame_.get();
    if (!texture_) return nullptr;
    // With no frame held, one is built from the current texture, rectangle, rotation and offset,
    // with the content size as its untrimmed size.
    return SpriteFrame::create(texture_.get(), rect_, rotated_, unflippedOffset_, getContentSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Compares texture and rectangle rather than the pointer, so separate frame objects for the
    // same image area match. Rotation and offset are not compared.
    return frame != nullptr && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

void Sprite::setTexture(Texture2D* texture) {
    // The rectangle and content size stay as they were, so call setTextureRect afterwards if the
    // new texture is laid out differently. The held frame is dropped because it describes the old
    // texture.
    texture_ = texture;
    frame_ = nullptr;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The rectangle's origin is its place in the atlas, but its size is that of the upright image even
// when rotated; quadGeometry swaps the sides itself. untrimmedSize becomes the content size, so
// layout ignores the trimming.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    if (frame_ && !(frame_->getRect() == rect && frame_->isRotated() == rotated)) frame_ = nullptr;
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmedSize);
}

bool Sprite::quadGeometry(Rect* drawn, Point uv[4]) const {
    if (!texture_) return false;
    const Size atlas = texture_->getPixelSize();
    // Both sizes are divisors below.
    if (atlas.width <= 0 || atlas.height <= 0) return false;

    // Where the (trimmed) rectangle sits inside the content size.
    Point offset = unflippedOffset_;
    // The offset runs from the content's centre to the trimmed rectangle's centre, so a flip just
    // negates it. With content width 100, rectangle width 60 and offset 5, the left edge is at 5 +
    // 20 = 25, or at 15 when flipped.
    if (flipX_) offset.x = -offset.x;
    if (flipY_) offset.y = -offset.y;
    const Size content = getContentSize();
    *drawn = Rect(offset.x + (content.width - rect_.size.width) / 2,
                  offset.y + (content.height - rect_.size.height) / 2, rect_.size.width,
                  rect_.size.height);

    // Texture coordinates (v = 0 at the image's top row); a rotated frame lies turned 90°
    // clockwise in the atlas, so its width runs down the atlas and its flips trade axes.
    const float across = rotated_ ? rect_.size.height : rect_.size.width;
    const float down = rotated_ ? rect_.size.width : rect_.size.height;
    float left = rect_.origin.x / atlas.width;
    float right = (rect_.origin.x + across) / atlas.width;
    float top = rect_.origin.y / atlas.height;
    float bottom = (rect_.origin.y + down) / atlas.height;
    if (rotated_ ? flipY_ : flipX_) std::swap(left, right);
    if (rotated_ ? flipX_ : flipY_) std::swap(top, bottom);
    if (rotated_) {
        // Turned clockwise, the image's left side lies along the atlas top and its bottom along
        // the atlas left, so the image's bottom-left corner reads from the area's top-left.
        uv[0] = {left, top};
        uv[1] = {left, bottom};
        uv[2] = {right, top};
        uv[3] = {right, bottom};
    } else {
        uv[0] = {left, bottom};
        uv[1] = {right, bottom};
        uv[2] = {left, top};
        uv[3] = {right, top};
    }
    return true;
}

void Sprite::draw(RenderContext& context, const AffineTransform& world, Color3B color,
                  std::uint8_t opacity) {
    Rect r;
    Point uv[4];
    if (opacity == 0 || !quadGeometry(&r, uv)) return;
    const Color4B c{color.r, color.g, color.b, opacity};
    // The corners must follow the order of uv: bottom-left, bottom-right, top-left, top-right. The
    // colour passed in is already the displayed one, so the sprite's own colour is not multiplied
    // in again.
    const Vertex quad[4] = {makeVertex(world.apply({r.minX(), r.minY()}), uv[0].x, uv[0].y, c),
                            makeVertex(world.apply({r.maxX(), r.minY()}), uv[1].x, uv[1].y, c),
                            makeVertex(world.apply({r.minX(), r.maxY()}), uv[2].x, uv[2].y, c),
                            makeVertex(world.apply({r.maxX(), r.maxY()}), uv[3].x, uv[3].y, c)};
    context.drawQuad(texture_->getHandle(), quad, blend_);
}

}  // namespace engine
