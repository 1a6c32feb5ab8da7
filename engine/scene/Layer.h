#pragma once
// Layer: a full-screen node that can receive touches; LayerColor: a layer filled with a colour.
//
// Touches reach touch-enabled layers (and menus, table views, switches and edit boxes, which are
// layers) front to back in drawing order, only while the layer is running and visible. In
// OneByOne mode each touch is offered to onTouchBegan; returning true claims it, and its moves
// and end then go to this layer alone, and layers behind never see it. In AllAtOnce mode (the
// default, for multi-touch) the layer receives the set of touches nobody in front claimed.

#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Touch;

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }

    virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode) { touchMode_ = mode; }
    TouchMode getTouchMode() const { return touchMode_; }

    // One-by-one handlers (locations in design points: use convertTouchToNodeSpace).
    virtual bool onTouchBegan(Touch* touch) { return false; }
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}

    // All-at-once handlers.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) {}

    /// Clean-up also switches touch handling off.
    void cleanup() override;

  private:
    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
};

/// A layer drawn as a solid rectangle of its colour and opacity over its content size.
class LayerColor : public Layer {
  public:
    /// A layer of the given colour over the whole design area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    bool init() override;
    const char* typeName() const override { return "LayerColor"; }

    void changeWidth(float width);
    void changeHeight(float height);
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(RenderContext& context, const AffineTransform& world, Color3B color,
              std::uint8_t opacity) override;

  private:
    BlendFunc blend_{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
};

}  // namespace engine
