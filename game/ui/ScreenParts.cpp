/*
 * Builds buttons and labels, fits text into boxes, and marks and finds modal dialogs. The button
 * builders all end in spriteButton, which puts a single item into a menu of its own; itemOf goes
 * back from such a menu to its item. No list of open dialogs is kept: openDialogs walks the node
 * tree and recognises a dialog by the touch settings setUpDialog gave it, so changing those
 * settings on a layer also changes whether it is found.
 */
#include "game/ui/ScreenParts.h"

#include <algorithm>
#include <cstdio>

using engine::Menu;
using engine::MenuItemSprite;
using engine::Node;
using engine::Point;
using engine::Sprite;

Sprite* ScreenParts::tintedSprite(const std::string& file) {
    Sprite* sprite = Sprite::create(file);
    sprite->setColor(kPressedTint);
    return sprite;
}

Sprite* ScreenParts::tintedFrameSprite(const std::string& frameName) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
    sprite->setColor(kPressedTint);
    return sprite;
}

Menu* ScreenParts::imageButton(const std::string& normalFile, const std::string& selectedFile,
                               const std::string& disabledFile, engine::MenuHandler handler,
                               Point position, Point itemAnchor) {
    Sprite* normal = Sprite::create(normalFile);
    // The pressed look is a second sprite of the same file, so its tint leaves the normal image's
    // colour alone.
    Sprite* selected =
        selectedFile.empty() ? tintedSprite(normalFile) : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return spriteButton(normal, selected, disabled, std::move(handler), position, itemAnchor);
}

Menu* ScreenParts::dialogButton(const char* name, const std::string& file, Point position,
                                engine::MenuHandler handler) {
    Menu* menu = imageButton(file, "", "", std::move(handler), position, {0.5f, 0.5f});
    menu->setName(name);
    return menu;
}

Menu* ScreenParts::tintedButton(const std::string& file, engine::MenuHandler handler,
                                Point position, Point itemAnchor) {
    return spriteButton(Sprite::create(file), tintedSprite(file), tintedSprite(file),
                        std::move(handler), position, itemAnchor);
}

Menu* ScreenParts::spriteButton(Node* normal, Node* selected, Node* disabled,
                                engine::MenuHandler handler, Point position, Point itemAnchor) {
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled, std::move(handler));
    item->setAnchorPoint(itemAnchor);
    // With the item at the menu's origin, the menu's position is where the item's anchor point
    // lands.
    item->setPosition(0, 0);
    Menu* menu = Menu::create(item);
    menu->setPosition(position);
    return menu;
}

engine::MenuItem* ScreenParts::itemOf(const Menu* menu) {
    if (!menu || menu->getChildren().empty()) return nullptr;
    // The cast gives nullptr when the first child is not a menu item.
    return dynamic_cast<engine::MenuItem*>(menu->getChildren().front().get());
}

engine::Label* ScreenParts::label(const std::string& text, float fontSize, engine::Size box,
                                  engine::HAlign hAlign, engine::VAlign vAlign) {
    return engine::Label::create(text, "Arial", fontSize, box, hAlign, vAlign);
}

engine::Label* ScreenParts::label(const std::string& text, float fontSize) {
    return engine::Label::create(text, "Arial", fontSize);
}

namespace {

// Measures with a label made without a box, so the width is that of the text itself and not of the
// box it will go into.
float lineWidth(const std::string& text, const engine::Label* label, float fontSize) {
    engine::Label* measure = engine::Label::create(text, label->getFontName(), fontSize);
    return measure->getContentSize().width;
}

// Drops the last UTF-8 code point.
void dropLastCodePoint(std::string& text) {
    if (text.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: for a final "é" (C3 A9) the
    // cut lands on C3 and both bytes go.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
}

}  // namespace

void ScreenParts::setOneLine(engine::Label* label, const std::string& text, float fontSize,
                             float minScale) {
    if (!label) return;
    const float width = label->getDimensions().width;
    float size = fontSize;
    std::string shown = text;
    // A label without a fixed width has nothing to fit into, so its text is set unchanged at
    // fontSize.
    if (width > 0 && lineWidth(text, label, fontSize) > width) {
        const float smallest = fontSize * minScale;
        // Shrinks one unit at a time and stops exactly at the smallest size: from 26 with a
        // minScale of 0.6 it tries 25, 24 and so on to 16, then 15.6.
        while (size > smallest && lineWidth(text, label, size) > width)
            size = std::max(smallest, size - 1);
        std::string kept = text;
        // The first test is on the whole text, so one that fits after shrinking gets no ellipsis.
        // Each cut is made on kept, which has no ellipsis, so shown ends in just one; when kept
        // runs out, the ellipsis alone remains.
        while (!kept.empty() && lineWidth(shown, label, size) > width) {
            dropLastCodePoint(kept);
            shown = kept + "\u2026";
        }
    }
    label->setFontSize(size);
    label->setString(shown);
}

std::string ScreenParts::wholeNumber(double value) {
    // The first call only measures. The buffer gets one more character for the terminator, which
    // the resize below drops again.
    const int length = std::snprintf(nullptr, 0, "%.0f", value);
    if (length <= 0) return "0";
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.0f", value);
    text.resize(static_cast<size_t>(length));
    return text;
}

void ScreenParts::setUpDialog(engine::LayerColor* layer) {
    layer->setTouchMode(engine::TouchMode::OneByOne);
    layer->setTouchEnabled(true);
}

bool ScreenParts::isDialog(const engine::Node* node) {
    const auto* layer = dynamic_cast<const engine::LayerColor*>(node);
    return layer && layer->isTouchEnabled() && layer->getTouchMode() == engine::TouchMode::OneByOne;
}

// Goes depth first in child order. A hidden node is passed over with everything below it, and the
// search does not go into a dialog, so one nested in another is not listed. The root itself is not
// tested.
std::vector<engine::LayerColor*> ScreenParts::openDialogs(engine::Node* root) {
    std::vector<engine::LayerColor*> found;
    if (!root) return found;
    for (const auto& child : root->getChildren()) {
        if (!child->isVisible()) continue;
        if (isDialog(child.get())) {
            // isDialog has already proved the type with its dynamic_cast.
            found.push_back(static_cast<engine::LayerColor*>(child.get()));
        } else {
            for (engine::LayerColor* inner : openDialogs(child.get())) found.push_back(inner);
        }
    }
    return found;
}

void ScreenParts::placeTopLeft(Node* node, Point position) {
    node->setAnchorPoint({0, 1});
    node->setPosition(position);
}
