/*
 * Cuts one image into nine sprites and scales each on its own inside a plain node, with tables
 * that pair each source rectangle with its place in the node.
 */
#include "game/lobby/NineSlice.h"

#include <algorithm>

#include "engine/scene/Sprite.h"

engine::Node* NineSlice::create(const std::string& file, engine::Size size, float inset) {
    engine::Sprite* probe = engine::Sprite::create(file);
    const engine::Size image = probe ? probe->getContentSize() : engine::Size{};
    // A missing image counts as size 0 and ends here too. Past this check the middle source column
    // and row are wider than zero, so the scale below can divide by them.
    if (image.width <= 2 * inset || image.height <= 2 * inset) return nullptr;
    engine::Node* node = engine::Node::create();
    node->setContentSize(size);
    node->setAnchorPoint({0, 0});
    // Corners shrink when two full insets do not fit: inset 20 in a 30 by 100 node gives edge 15
    // and a middle column of width 0.
    const float edge = std::max(0.0f, std::min(inset, std::min(size.width, size.height) / 2));
    // Columns and rows of the image (texture rects run from the top-left corner) and of the node
    // (from the bottom-left).
    const float imageX[] = {0, inset, image.width - inset};
    const float imageW[] = {inset, image.width - 2 * inset, inset};
    const float imageY[] = {0, inset, image.height - inset};
    const float imageH[] = {inset, image.height - 2 * inset, inset};
    const float nodeX[] = {0, edge, size.width - edge};
    const float nodeW[] = {edge, size.width - 2 * edge, edge};
    const float nodeY[] = {size.height - edge, edge, 0};  // top row first, as in the image
    const float nodeH[] = {edge, size.height - 2 * edge, edge};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            engine::Sprite* part = engine::Sprite::create(
                file, {imageX[column], imageY[row], imageW[column], imageH[row]});
            if (!part) continue;
            part->setAnchorPoint({0, 0});
            part->setPosition(nodeX[column], nodeY[row]);
            // With inset 20, a 60-wide image drawn 100 wide keeps its corners at scale 1 and
            // stretches the middle by 60 / 20 = 3.
            part->setScale(nodeW[column] / imageW[column], nodeH[row] / imageH[row]);
            node->addChild(part);
        }
    }
    return node;
}
