/*
 * Builds autoreleased sprite frames and fills in their fields, falling back to the rectangle's
 * size when no untrimmed size is given.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Point offset,
                                 Size originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, Point offset,
                       Size originalSize) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // One side above zero is enough to keep originalSize: (0, 0) becomes rect.size, (40, 0) stays.
    originalSize_ = originalSize.width > 0 || originalSize.height > 0 ? originalSize : rect.size;
    return true;
}

}  // namespace engine
