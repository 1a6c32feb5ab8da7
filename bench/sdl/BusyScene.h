#pragma once
// A busy 960 × 640 screen over the shipped assets (the asset root set to them): a full-screen
// background, 200 turning and fading sprites from an atlas (every fifth one additive), a
// translucent layer and 40 labels whose numbers change every frame. What the software renderer's
// benchmark draws, and what its banded drawing is checked on.

#include <string>

#include "engine/actions/Actions.h"
#include "engine/core/Render.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace benchscene {

using namespace engine;

inline constexpr int kSprites = 200;
inline constexpr int kLabels = 40;

class CountingLabels : public Node {
  public:
    static CountingLabels* create() { return createAutoreleased<CountingLabels>(); }
    bool init() override {
        Node::init();
        for (int i = 0; i < kLabels; ++i) {
            Label* label =
                Label::create("0", "Arial", 24, Size(160, 32), HAlign::Center, VAlign::Center);
            const int row = i / 5;
            label->setPosition(90 + (i % 5) * 190, 80 + row * 64);
            label->setColor({255, 220, 80});
            addChild(label);
        }
        scheduleUpdate();
        return true;
    }
    // Like a win counter rolling up: every label shows a new number every frame.
    void update(float) override {
        ++count_;
        int i = 0;
        for (const RefPtr<Node>& child : getChildren())
            static_cast<Label*>(child.get())->setString(std::to_string(count_ * 37 + i++));
    }

  private:
    long count_ = 0;
};

inline Scene* busyScene() {
    Scene* scene = Scene::create();
    scene->addChild(Sprite::create("HomeBackground@2x.png"));
    scene->getChildren().back()->setPosition(480, 320);
    SpriteFrameCache::shared().addSpriteFramesWithFile("BonusGame_1-hd.plist");
    const char* frames[] = {"BonusGameScore10.png", "BonusGameScore100.png", "BonusGameScore15.png",
                            "BonusGameScore100Red.png"};
    for (int i = 0; i < kSprites; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(frames[i % 4]);
        sprite->setPosition(static_cast<float>((i * 97) % 960), static_cast<float>((i * 61) % 640));
        sprite->setScale(0.5f + (i % 3) * 0.25f);
        sprite->runAction(RepeatForever::create(RotateBy::create(2, 360)));
        sprite->runAction(RepeatForever::create(
            Sequence::create(FadeTo::create(0.5f, 80), FadeTo::create(0.5f, 255))));
        if (i % 5 == 0) sprite->setBlendFunc(kBlendAdditive);
        scene->addChild(sprite);
    }
    scene->addChild(LayerColor::create({0, 0, 0, 90}, 960, 120));
    scene->addChild(CountingLabels::create());
    return scene;
}

}  // namespace benchscene
