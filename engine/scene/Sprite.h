#pragma once
// Sprite: a node that shows an image file or a sprite frame. A missing image or frame gives one
// log line naming it, a missing-asset record (engine::missingAssets) and an empty sprite: a
// node with no texture and no size that draws nothing. Factories never return nullptr for a
// missing asset.

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
  public:
    /// An empty sprite (no texture).
    static Sprite* create();
    /// The whole image of a file.
    static Sprite* create(const std::string& file);
    /// A rectangle (in pixels) of an image file.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    const char* typeName() const override { return "Sprite"; }

    /// Shows another frame (size and offset follow the frame). nullptr empties the sprite.
    void setDisplayFrame(SpriteFrame* frame);
    /// Shows the cached frame of that name; a missing name is logged and leaves the sprite as it
    /// is.
    void setSpriteFrame(const std::string& frameName);
    /// The frame shown (made on demand for file sprites).
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    /// Shows a rectangle (pixels) of the texture; content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    /// The image file it was made from, as given to create (also when the file was missing);
    /// "" for frames and textures.
    const std::string& textureName() const { return textureName_; }
    /// The sprite-frame name it shows (also when the frame was missing); "" for files.
    const std::string& frameName() const { return frameName_; }
    /// True when it shows nothing because its image or frame was missing.
    bool isEmpty() const { return texture_ == nullptr; }

    void draw(RenderContext& context, const AffineTransform& world, Color3B color,
              std::uint8_t opacity) override;
    /// The drawn rectangle in content coordinates and the texture coordinates of its corners
    /// (bottom-left, bottom-right, top-left, top-right); false for an empty sprite.
    bool quadGeometry(Rect* drawn, Point uv[4]) const;

  protected:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offsetPosition_;  // bottom-left of the drawn rectangle inside the content size
    Point unflippedOffset_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
    std::string textureName_;
    std::string frameName_;
    RefPtr<SpriteFrame> frame_;
};

}  // namespace engine
