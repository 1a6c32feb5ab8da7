/*
 * Draws text in two ways: Label has the render backend turn the whole string into one texture,
 * while LabelAtlas lays out one quad per byte from a grid image. Label's setters store their value
 * and go through textChanged, which drops the old texture and sets the content size at once, so
 * layout can use the size before anything is drawn. The texture itself is made by the next draw
 * that shows something. LabelAtlas renders nothing ahead: its size follows from string length and
 * cell size, and draw looks up the cells.
 */
#include "engine/scene/Label.h"

#include "engine/scene/SceneHost.h"
#include "engine/scene/TextureCache.h"

namespace engine {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), HAlign::Center, VAlign::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& box, HAlign hAlign, VAlign vAlign) {
    return createAutoreleased<Label>(text, fontName, fontSize, box, hAlign, vAlign);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize,
                 const Size& box, HAlign hAlign, VAlign vAlign) {
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    style_.fontName = fontName;
    style_.fontSize = fontSize;
    style_.box = box;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    textChanged();
    return true;
}

// A box counts only when both sides are positive: 200 × 0 is measured like no box at all. Without
// a backend the size is estimated, so headless layout still gets one.
void Label::textChanged() {
    dirty_ = true;
    texture_ = nullptr;
    if (style_.box.width > 0 && style_.box.height > 0) {
        setContentSize(style_.box);
    } else if (RenderBackend* backend = sceneHost().getRenderBackend()) {
        setContentSize(backend->measureText(text_, style_));
    } else {
        setContentSize(estimateTextSize(text_, style_.fontSize));
    }
}

void Label::setString(const std::string& text) {
    // Setting the same text again keeps the texture, so a caller may do it every frame at no cost.
    // The style setters don't compare and force a new rendering.
    if (text == text_) return;
    text_ = text;
    textChanged();
}

void Label::setFontName(const std::string& name) {
    style_.fontName = name;
    textChanged();
}

void Label::setFontSize(float size) {
    style_.fontSize = size;
    textChanged();
}

void Label::setDimensions(const Size& box) {
    style_.box = box;
    textChanged();
}

void Label::setHorizontalAlignment(HAlign align) {
    style_.hAlign = align;
    textChanged();
}

void Label::setVerticalAlignment(VAlign align) {
    style_.vAlign = align;
    textChanged();
}

void Label::draw(RenderContext& context, const AffineTransform& world, Color3B color,
                 std::uint8_t opacity) {
    // Leaving before the dirty check puts the rendering off until the label can be seen.
    if (text_.empty() || opacity == 0) return;
    if (dirty_) {
        // Cleared before rendering, so a failed rendering is not repeated every frame: the label
        // stays blank until the next textChanged.
        dirty_ = false;
        Size size;
        TextureHandle handle = context.backend().renderText(text_, style_, &size);
        texture_ = handle != kNoTexture ? Texture2D::create(handle, size) : nullptr;
    }
    if (!texture_) return;
    const Size size = getContentSize();
    const Color4B c{color.r, color.g, color.b, opacity};
    // Corners go bottom left, bottom right, top left, top right. v is 1 at the bottom because node
    // y grows upwards while the image's rows run down.
    const Vertex quad[4] = {makeVertex(world.apply({0, 0}), 0, 1, c),
                            makeVertex(world.apply({size.width, 0}), 1, 1, c),
                            makeVertex(world.apply({0, size.height}), 0, 0, c),
                            makeVertex(world.apply({size.width, size.height}), 1, 0, c)};
    context.drawQuad(texture_->getHandle(), quad, blend_);
}

// --- LabelAtlas --------------------------------------------------------------------------------

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, char startChar) {
    return createAutoreleased<LabelAtlas>(text, charMapFile, itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth,
                      int itemHeight, char startChar) {
    // draw divides by both cell sides, so zero must not get past here.
    if (itemWidth <= 0 || itemHeight <= 0) return false;
    setAnchorPoint({0, 0});
    charMapFile_ = charMapFile;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    texture_ = TextureCache::shared().addImage(charMapFile);  // logs a missing map
    // Must come after the cell size is stored, as setString computes the content size from it.
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    // One cell per byte: "125" in 12 × 16 cells gives 36 × 16. A multi-byte UTF-8 character counts
    // as several cells.
    setContentSize({static_cast<float>(text_.size() * static_cast<std::size_t>(itemWidth_)),
                    static_cast<float>(itemHeight_)});
}

void LabelAtlas::draw(RenderContext& context, const AffineTransform& world, Color3B color,
                      std::uint8_t opacity) {
    if (!texture_ || opacity == 0) return;
    const Size atlas = texture_->getPixelSize();
    // Whole cells only: an image 125 pixels wide with 12-pixel cells has 10 columns, and the last
    // 5 pixels are ignored.
    const int columns = static_cast<int>(atlas.width) / itemWidth_;
    const int rows = static_cast<int>(atlas.height) / itemHeight_;
    // An image smaller than one cell would otherwise lead to a division by zero columns below.
    if (columns <= 0 || rows <= 0) return;
    const Color4B c{color.r, color.g, color.b, opacity};
    const float w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // Unsigned, so bytes above 127 don't turn negative. With startChar '0' and 4 columns, '7'
        // is index 7: column 3, row 1.
        const int index =
            static_cast<unsigned char>(text_[i]) - static_cast<unsigned char>(startChar_);
        // A character outside the map leaves a gap one cell wide, since x follows from i and not
        // from the cells drawn.
        if (index < 0 || index >= columns * rows) continue;
        const float u0 = static_cast<float>(index % columns) * w / atlas.width;
        const int row = index / columns;
        const float v0 = static_cast<float>(row) * h / atlas.height;
        const float u1 = u0 + w / atlas.width, v1 = v0 + h / atlas.height;
        const float x = static_cast<float>(i) * w;
        const Vertex quad[4] = {makeVertex(world.apply({x, 0}), u0, v1, c),
                                makeVertex(world.apply({x + w, 0}), u1, v1, c),
                                makeVertex(world.apply({x, h}), u0, v0, c),
                                makeVertex(world.apply({x + w, h}), u1, v0, c)};
        context.drawQuad(texture_->getHandle(), quad, kBlendNormal);
    }
}

}  // namespace engine
