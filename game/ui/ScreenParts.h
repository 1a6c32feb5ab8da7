#pragma once
// Small builders shared by the lobby, tournament and shop screens: the house conventions for
// buttons (one item alone in a menu, pressed image tinted (180, 180, 180) unless a "Gray" image
// is given), "Arial" labels in fixed boxes and top-left placement.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Render.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/ui/DesignSize.h"

class ScreenParts {
  public:
    static constexpr engine::Color3B kPressedTint{180, 180, 180};
    static constexpr float kDesignWidth = design::kWidth;
    static constexpr float kDesignHeight = design::kHeight;

    /// A sprite of an image file tinted to the pressed colour.
    static engine::Sprite* tintedSprite(const std::string& file);
    /// A sprite of a cached frame tinted to the pressed colour.
    static engine::Sprite* tintedFrameSprite(const std::string& frameName);

    /// A menu holding one item: normal image, pressed image (tinted normal when selectedFile is
    /// empty) and disabled image (none when empty). The item sits at the menu's origin with the
    /// given anchor; the menu is placed at position.
    static engine::Menu* imageButton(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, engine::MenuHandler handler,
                                     engine::Point position, engine::Point itemAnchor = {0, 1});
    /// A dialog's button: one image (pressed: tinted), centred on position, its menu named name.
    static engine::Menu* dialogButton(const char* name, const std::string& file,
                                      engine::Point position, engine::MenuHandler handler);
    /// A button whose pressed and disabled images are both the normal image tinted.
    static engine::Menu* tintedButton(const std::string& file, engine::MenuHandler handler,
                                      engine::Point position, engine::Point itemAnchor = {0, 1});
    /// A menu holding one item of three given images (selected and disabled may be nullptr).
    static engine::Menu* spriteButton(engine::Node* normal, engine::Node* selected,
                                      engine::Node* disabled, engine::MenuHandler handler,
                                      engine::Point position, engine::Point itemAnchor = {0, 1});
    /// The first item of a one-item menu, or nullptr.
    static engine::MenuItem* itemOf(const engine::Menu* menu);

    /// An "Arial" label in a fixed box.
    static engine::Label* label(const std::string& text, float fontSize, engine::Size box,
                                engine::HAlign hAlign = engine::HAlign::Center,
                                engine::VAlign vAlign = engine::VAlign::Center);
    /// An "Arial" label sized to its text.
    static engine::Label* label(const std::string& text, float fontSize);

    /// Sets text on a boxed label so that it stays on one line inside the box: a text too wide
    /// is drawn smaller, down to minScale of the label's font size, and if still too wide it is
    /// cut short with an ellipsis. fontSize is the label's own size for short texts.
    static void setOneLine(engine::Label* label, const std::string& text, float fontSize,
                           float minScale = 0.6f);

    /// "%.0f" of a number: rounded to a whole number, without separators.
    static std::string wholeNumber(double value);

    /// Sets up a dialog's colour layer: its colour and opacity shade what lies below and do not
    /// reach its own children, and it takes every touch its controls (drawn in front of it)
    /// leave, so nothing on the screen below reacts while it is shown (its onTouchBegan claims).
    static void setUpDialog(engine::LayerColor* layer);
    /// A modal dialog as setUpDialog makes one: a colour layer that takes touches one by one.
    static bool isDialog(const engine::Node* node);
    /// The dialogs open under root (root's children, and theirs where they are not dialogs).
    static std::vector<engine::LayerColor*> openDialogs(engine::Node* root);

    /// Anchor (0, 1) at position: the node's top-left corner lands there.
    static void placeTopLeft(engine::Node* node, engine::Point position);
};
