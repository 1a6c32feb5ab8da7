#pragma once
// Pixels in memory: 8-bit RGBA rows, top row first, straight (not premultiplied) alpha.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Color4B pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

}  // namespace engine
