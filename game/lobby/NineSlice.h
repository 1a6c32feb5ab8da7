#pragma once
// NineSlice: an image drawn at any size without stretching its border: the four corners stay as
// they are, the edges stretch along their length only and the middle fills the rest.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class NineSlice {
  public:
    /// A node of `size` (anchor (0, 0)) holding the nine parts of the image `file`, whose border
    /// is `inset` points on every side; nullptr when the image is missing or smaller than its
    /// two insets. Autoreleased.
    static engine::Node* create(const std::string& file, engine::Size size, float inset);
};
