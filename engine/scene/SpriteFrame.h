#pragma once
// SpriteFrame: a rectangle of a texture (in pixels) with the trim offset and the untrimmed size,
// as atlas plists describe frames. A rotated frame is stored turned 90° clockwise in the texture.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    /// A frame of texture: rect in texture pixels (unrotated size), rotated flag, offset of the
    /// trimmed rectangle's centre from the original's centre, original (untrimmed) size.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               Point offset = {}, Size originalSize = {});
    bool init(Texture2D* texture, const Rect& rect, bool rotated, Point offset, Size originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    /// The name it was registered under in the cache (empty when made directly).
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

  private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
