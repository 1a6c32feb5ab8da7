#pragma once
// Label: text in a font and size, optionally in a fixed box with horizontal and vertical
// alignment; the render backend draws the text (headless: no pixels). Its content size is the
// box, or the measured text when there is no box. LabelAtlas: digits (or any run of characters)
// drawn from a character-map image of equal cells.

#include <string>

#include "engine/core/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

class Label : public Node {
  public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& box, HAlign hAlign = HAlign::Center,
                         VAlign vAlign = VAlign::Top);
    using Node::init;
    bool init(const std::string& text, const std::string& fontName, float fontSize, const Size& box,
              HAlign hAlign, VAlign vAlign);
    const char* typeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    /// The fixed box (0 × 0: none).
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return style_.box; }
    void setHorizontalAlignment(HAlign align);
    HAlign getHorizontalAlignment() const { return style_.hAlign; }
    void setVerticalAlignment(VAlign align);
    VAlign getVerticalAlignment() const { return style_.vAlign; }
    const TextStyle& getTextStyle() const { return style_; }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    /// The size of the text's texture in pixels (the content size).
    Size getTextureSize() const { return getContentSize(); }

    void draw(RenderContext& context, const AffineTransform& world, Color3B color,
              std::uint8_t opacity) override;

  private:
    void textChanged();

    std::string text_;
    TextStyle style_;
    BlendFunc blend_{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
    RefPtr<Texture2D> texture_;  // rendered text, made when first drawn after a change
    bool dirty_ = true;
};

/// Text from a character map: an image of cells itemWidth × itemHeight, left to right and top to
/// bottom, the first cell showing startChar. A missing map is logged and draws nothing (the
/// label keeps its size).
class LabelAtlas : public Node {
  public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, char startChar);
    using Node::init;
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth,
              int itemHeight, char startChar);
    const char* typeName() const override { return "LabelAtlas"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& charMapFile() const { return charMapFile_; }
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(RenderContext& context, const AffineTransform& world, Color3B color,
              std::uint8_t opacity) override;

  private:
    std::string text_;
    std::string charMapFile_;
    RefPtr<Texture2D> texture_;
    int itemWidth_ = 0, itemHeight_ = 0;
    char startChar_ = '0';
};

}  // namespace engine
