#pragma once
// The scenes both renderers' screenshot tests draw and compare with the same golden images: each
// builder adds its nodes to a scene already on screen (see showScene).

#include <cstdint>
#include <string>

#include "engine/core/Render.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/backends/sdl/SdlTestSupport.h"

namespace sdltest {

/// A node that clips its children to a box of the design space.
class ClipBox : public engine::Node {
  public:
    static ClipBox* create(const engine::Rect& box) {
        auto* node = new ClipBox;
        node->init();
        node->box_ = box;
        node->autorelease();
        return node;
    }
    void visit(engine::RenderContext& context, const engine::VisitState& parent) override {
        context.pushClip(box_);
        engine::Node::visit(context, parent);
        context.popClip();
    }

  private:
    engine::Rect box_;
};

/// A new scene over a full-screen background colour, run by the director.
inline engine::Scene* showScene(engine::Color4B background) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(background));
    engine::Director::shared().runWithScene(scene);
    return scene;
}

/// "sprite-rotated-tinted-faded" (256 × 256 over 40, 48, 72): a rotated, tinted, half-transparent
/// sprite scaled up over a plain one.
inline void addRotatedTintedSprites(engine::Scene* scene) {
    engine::Sprite* behind = engine::Sprite::create(quadrantImage());
    behind->setPosition(64, 64);
    scene->addChild(behind);
    engine::Sprite* sprite = engine::Sprite::create(quadrantImage());
    sprite->setPosition(128, 128);
    sprite->setScale(2.5f);
    sprite->setRotation(30);
    sprite->setColor({255, 200, 120});
    sprite->setOpacity(128);
    scene->addChild(sprite);
}

/// "sprites-unrotated" (320 × 192 over 40, 48, 72): unrotated sprites, glyphs and colour layers,
/// tinted, faded, added, scaled, cut to a sub-rectangle, placed between pixels and clipped.
inline void addUnrotatedSprites(engine::Scene* scene) {
    const std::string image = quadrantImage();
    struct Placement {
        engine::Point position;
        float scale = 1;
        engine::Color3B tint;
        std::uint8_t opacity = 255;
        bool additive = false;
    };
    const Placement placements[] = {
        {{40, 150}, 1, {255, 255, 255}, 255, false},           // plain copy
        {{110, 150}, 1, {255, 128, 0}, 255, false},            // tinted
        {{180, 150}, 1, {255, 255, 255}, 100, false},          // faded
        {{250, 150}, 1, {120, 200, 255}, 160, false},          // both
        {{60, 60}, 1.5f, {255, 255, 255}, 255, false},         // scaled up
        {{140.4f, 60.6f}, 0.5f, {255, 255, 255}, 200, false},  // scaled down, between pixels
        {{200, 60}, 1, {255, 255, 255}, 255, false},           // an additive copy over it
        {{216, 76}, 1, {200, 100, 255}, 180, true},
        {{300, 60}, 1, {255, 255, 255}, 0, false},  // fully transparent: nothing
    };
    for (const Placement& p : placements) {
        engine::Sprite* sprite = engine::Sprite::create(image);
        sprite->setPosition(p.position);
        sprite->setScale(p.scale);
        sprite->setColor(p.tint);
        sprite->setOpacity(p.opacity);
        if (p.additive) sprite->setBlendFunc(engine::kBlendAdditive);
        scene->addChild(sprite);
    }
    engine::Sprite* corner =
        engine::Sprite::create(image, engine::Rect(4, 4, 28, 28));  // the red quadrant alone
    corner->setPosition(290, 110);
    scene->addChild(corner);

    ClipBox* clip = ClipBox::create(engine::Rect(250, 10, 50, 40));
    scene->addChild(clip);
    engine::Sprite* clipped = engine::Sprite::create(image);
    clipped->setPosition(260, 20);  // cut on its left and bottom
    clip->addChild(clipped);
    engine::Sprite* hidden = engine::Sprite::create(image);
    hidden->setPosition(100, 100);  // wholly outside the clip
    clip->addChild(hidden);

    engine::LayerColor* veil = engine::LayerColor::create({255, 255, 255, 90}, 120, 24);
    veil->setPosition(10, 4);
    scene->addChild(veil);
    engine::Label* label = engine::Label::create("Win 1,250", "Arial", 20);
    label->setPosition(70, 16);
    label->setColor({255, 220, 90});
    scene->addChild(label);
}

/// "render-texture" (200 × 200 over 90, 90, 90): a render texture showing a rotated sprite, a bar
/// and a smaller copy drawn into it. False when the render texture could not be made.
inline bool addRenderTextureScene(engine::Scene* scene) {
    engine::RenderTexture* canvas = engine::RenderTexture::create(128, 96);
    if (!canvas) return false;
    canvas->setPosition(100, 100);
    scene->addChild(canvas);

    engine::Sprite* stamp = engine::Sprite::create(quadrantImage());
    stamp->setPosition(40, 48);
    stamp->setRotation(45);
    engine::LayerColor* bar = engine::LayerColor::create({255, 255, 0, 255}, 128, 12);
    canvas->beginWithClear(0, 0, 0.5f, 1);
    stamp->visit();
    bar->visit();
    stamp->setPosition(100, 60);
    stamp->setScale(0.5f);
    stamp->visit();
    canvas->end();
    return true;
}

}  // namespace sdltest
