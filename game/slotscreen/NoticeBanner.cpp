// GameLayerUIViewController: the notice banner, a small dialog that slides down under the top bar
// to show the active booster and its balance or the free spins left. A banner that has moved out
// stays parked under the top bar until isDialogAlreadyShow takes it off the layer.

#include <cstdio>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/player/Game.h"
#include "game/player/NumberFormat.h"
#include "game/slot/BoosterKinds.h"
#include "game/slot/GameLayer.h"
#include "game/slotscreen/GameLayerUIViewController.h"

namespace {

constexpr float W = GameLayerUIViewController::kDesignWidth;
constexpr float H = GameLayerUIViewController::kDesignHeight;
/// The banner's lower edge rests this far below the top of the screen.
constexpr float kRestingDepth = 80;
constexpr float kSlideTime = 0.6f;
constexpr engine::Point kIconAlonePosition{170, 24};
constexpr engine::Point kIconWithCountPosition{150, 24};
constexpr engine::Point kCountPosition{258, 22};
constexpr int kNoCount = -1;
// The free spins' counter rests one banner height higher, in front of the top bar, so that it does
// not cover the top row of symbols; the booster banners keep their place under the top bar.
constexpr int kLiftedZOrder = GameLayerUIViewController::kControlsZOrder + 1;

const char* backgroundOf(ShowDialogType type) {
    return type == DialogDreamTime ? "Dialog2@2x.png" : "Dialog@2x.png";
}

/// The icon image of a banner kind; none for a value outside the six kinds.
const char* iconOf(ShowDialogType type) {
    if (const BoosterKind* kind = boosterKindOf(type)) return kind->bannerIcon;
    switch (type) {
        case DialogBooster2x:
        case DialogBooster3x:
        case DialogBooster5x:
        case DialogBooster10x:
            break;
        case DialogDreamTime:
            return "DialogDreamTime@2x.png";
        case DialogFreeSpin:
            return "DialogFreeSpin@2x.png";
    }
    return nullptr;
}

std::string countText(int count) {
    if (count == kNoCount) return "";
    return NumberFormat::grouped(count);
}

/// Shows an image file on an existing sprite (nothing for no image).
void showImage(engine::Sprite* sprite, const char* file) {
    if (!sprite) return;
    if (file) {
        sprite->initWithFile(file);
    } else {
        sprite->setDisplayFrame(nullptr);
    }
}

int boosterBalance(ShowDialogType type) {
    const BoosterKind* kind = boosterKindOf(type);
    return kind ? (Game::sharedGame()->getUser()->*kind->balance)() : 0;
}

}  // namespace

bool GameLayerUIViewController::isDialogAlreadyShow() {
    if (dialogShown_) return true;
    // A parked banner leaves the layer; the next move-in replaces it.
    if (noticeView_) noticeView_->removeFromParentAndCleanup(true);
    return false;
}

void GameLayerUIViewController::showDialogMoveInWith(ShowDialogType type, int count) {
    GameLayer* layer = getGameLayer();
    if (!layer) return;
    // Callers ask isDialogAlreadyShow first; a banner still on the layer would otherwise stay
    // there with nothing to move it out.
    if (noticeView_) noticeView_->removeFromParentAndCleanup(true);

    engine::Sprite* banner = engine::Sprite::create(backgroundOf(type));
    banner->setName("noticeBanner");
    setNoticeView(banner);
    dialogType_ = type;

    engine::Label* label = engine::Label::create("90", "Arial", 28, engine::Size(120, 40),
                                                 engine::HAlign::Center, engine::VAlign::Center);
    label->setString(countText(count));
    label->setColor(engine::Color3B{255, 255, 255});
    const char* iconImage = iconOf(type);
    engine::Sprite* icon = iconImage ? engine::Sprite::create(iconImage) : engine::Sprite::create();

    const float h = banner->getContentSize().height;
    bannerLifted_ = type == DialogFreeSpin;
    banner->setPosition(W * 0.5f, H - (kRestingDepth - h * 0.5f) + (bannerLifted_ ? h : 0));
    layer->addChild(banner, bannerLifted_ ? kLiftedZOrder : kBannerZOrder);
    banner->setVisible(!bannerLifted_);
    icon->setPosition(count == kNoCount ? kIconAlonePosition : kIconWithCountPosition);
    banner->addChild(icon, 0, kBannerIconTag);
    label->setPosition(kCountPosition);
    banner->addChild(label, 0, kBannerCountTag);

    banner->runAction(engine::MoveBy::create(kSlideTime, engine::Point(0, -h)));
    dialogShown_ = true;
}

void GameLayerUIViewController::showDialogWith(ShowDialogType type, int count) {
    engine::Sprite* banner = noticeView_.get();
    if (!banner) return;
    // Switching between the free spins' counter and a booster banner moves it to the other's
    // resting place.
    const bool lift = type == DialogFreeSpin;
    if (lift != bannerLifted_ && banner->getParent()) {
        const float h = banner->getContentSize().height;
        banner->setPositionY(banner->getPositionY() + (lift ? h : -h));
        banner->getParent()->reorderChild(banner, lift ? kLiftedZOrder : kBannerZOrder);
        banner->setVisible(!lift);
        bannerLifted_ = lift;
    }
    showImage(banner, backgroundOf(type));
    auto* icon = dynamic_cast<engine::Sprite*>(banner->getChildByTag(kBannerIconTag));
    if (icon && type == DialogDreamTime) icon->setPosition(kIconAlonePosition);
    if (icon && type == DialogFreeSpin) icon->setPosition(kIconWithCountPosition);
    if (auto* label = dynamic_cast<engine::Label*>(banner->getChildByTag(kBannerCountTag))) {
        label->setString(countText(count));
    }
    showImage(icon, iconOf(type));
}

void GameLayerUIViewController::showDialogMoveOut() {
    // A parked banner stays where it is: moving it again would only take it further up.
    if (!noticeView_ || !dialogShown_) return;
    const float h = noticeView_->getContentSize().height;
    if (bannerLifted_) {
        // In front of the top bar there is nothing to park behind: it slides up and hides.
        noticeView_->runAction(engine::Sequence::create(
            engine::MoveBy::create(kSlideTime, engine::Point(0, h)), engine::Hide::create()));
    } else {
        noticeView_->runAction(engine::MoveBy::create(kSlideTime, engine::Point(0, h)));
    }
    dialogShown_ = false;
}

void GameLayerUIViewController::refreshShowDialog() {
    if (!noticeView_ || dialogType_ < DialogBooster2x || dialogType_ > DialogBooster10x) return;
    if (auto* label = dynamic_cast<engine::Label*>(noticeView_->getChildByTag(kBannerCountTag))) {
        label->setString(countText(boosterBalance(dialogType_)));
    }
}
