#pragma once
// For the text tests of both font backends: a text style in one call, and where a rendered
// text's ink is (the bounding box of its pixels of alpha 128 or more).

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "engine/core/Image.h"
#include "engine/core/Render.h"

namespace texttest {

inline engine::TextStyle style(float size, engine::Size box = {},
                               engine::HAlign h = engine::HAlign::Center,
                               engine::VAlign v = engine::VAlign::Top, std::string font = "Arial") {
    engine::TextStyle s;
    s.fontName = std::move(font);
    s.fontSize = size;
    s.box = box;
    s.hAlign = h;
    s.vAlign = v;
    return s;
}

struct Ink {
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};

inline Ink inkOf(const engine::Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixel(x, y).a < 128) continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

}  // namespace texttest
