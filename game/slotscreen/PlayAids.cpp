#include "game/slotscreen/PlayAids.h"

#include <algorithm>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/WeakCallback.h"
#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/context/GameContext.h"
#include "game/player/Game.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/slotscreen/AnimationBigWin.h"
#include "game/slotscreen/AutoplayPanel.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "game/slotscreen/WinCoinsAnimation.h"
#include "game/spin/LineEvaluation.h"
#include "game/ui/Navigation.h"
#include "game/ui/ScreenParts.h"

using engine::Point;

namespace {

constexpr int kLongPressTag = 0x10A9;
constexpr char kRulesShownKey[] = "tournamentRulesShown";
constexpr char kTurboOff[] = "TurboButton@2x.png";
constexpr char kTurboOn[] = "TurboButtonOn@2x.png";
constexpr Point kCounterPosition{885, 30};
constexpr Point kSettingsButtonTopLeft{888, 634};
// In tournament play the clock's frame fills the top bar's right end; the gear goes small inside
// the frame, right of the clock's digits ("%02d:%02d" under an hour, and a match is minutes).
constexpr Point kMatchSettingsButtonCentre{932, 604};
constexpr float kMatchSettingsButtonScale = 0.45f;
// Where the moments write: a tier's title over the big-win banner, its amount on it.
constexpr Point kTierTitleAt{480, 540};
constexpr Point kMomentAmountAt{480, 320};
constexpr Point kFeatureTitleAt{480, 350};
constexpr Point kSummaryTitleAt{480, 400};
constexpr Point kLevelTitleAt{480, 460};

// The play aids of the machines that are open, so that going to the background stops every
// autoplay; dropped with the game context.
struct LiveAidsSlot {
    std::vector<PlayAids*> aids;
};

std::vector<PlayAids*>& live() { return gameContext().get<LiveAidsSlot>().aids; }

}  // namespace

PlayAids* PlayAids::attach(GameLayer* layer) {
    PlayAids* aids = engine::createAutoreleased<PlayAids>(layer);
    if (aids) layer->addChild(aids, kZOrder);
    return aids;
}

PlayAids::~PlayAids() {
    auto& aids = live();
    aids.erase(std::remove(aids.begin(), aids.end(), this), aids.end());
}

bool PlayAids::init(GameLayer* layer) {
    if (!layer || !engine::Layer::init()) return false;
    layer_ = layer;
    setName("playAids");
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    choices_ = PlayChoices::load();
    if (Reelvane* machine = model()) machine->setTurbo(choices_.turbo);

    counter_ = engine::Label::create("", "Arial", 24);
    counter_->setName("autoplayCounter");
    counter_->setColor({255, 230, 0});
    counter_->setPosition(kCounterPosition);
    counter_->setVisible(false);
    addChild(counter_, 1);

    auto* item = engine::MenuItemSprite::create(engine::Sprite::create(kTurboOff),
                                                engine::Sprite::create(kTurboOff), nullptr, this,
                                                &PlayAids::turboButton);
    item->getSelectedImage()->setColor({180, 180, 180});
    turboMenu_ = engine::Menu::create(item);
    turboMenu_->setName("turboButton");
    turboMenu_->setPosition(kTurboButtonCentre);
    addChild(turboMenu_);
    refreshTurboButton();

    // The settings button: in normal play where the clock's frame sits in tournament play, in
    // tournament play small inside that frame.
    {
        auto* gear = engine::MenuItemSprite::create(engine::Sprite::create("Setting.png"),
                                                    ScreenParts::tintedSprite("Setting.png"),
                                                    nullptr, this, &PlayAids::openSettings);
        engine::Menu* settings = engine::Menu::create(gear);
        settings->setName("slotSettingsButton");
        if (layer->getGameMode() == GameModeNormal) {
            gear->setAnchorPoint({0, 1});
            settings->setPosition(kSettingsButtonTopLeft);
        } else {
            gear->setScale(kMatchSettingsButtonScale);
            settings->setPosition(kMatchSettingsButtonCentre);
        }
        addChild(settings);
    }

    if (Reelvane* machine = model()) momentResult_ = machine->getSpinResultData();
    level_ = Game::sharedGame()->getUser()->getUserLevel();
    live().push_back(this);
    return true;
}

void PlayAids::onEnter() {
    engine::Layer::onEnter();
    scheduleUpdate();
    if (coinsAtBonus_ < 0) return;
    // Back from the bonus game: the last-win read-out shows what it paid.
    const double paid = Game::sharedGame()->getUser()->getUserCoins() - coinsAtBonus_;
    coinsAtBonus_ = -1;
    GameLayer* layer = layer_.get();
    if (paid > 0 && layer && layer->getGameMode() == GameModeNormal) {
        if (SlotController* controls = layer->getUIController())
            controls->updateWinCoinLabel(static_cast<int>(paid));
    }
}

void PlayAids::onExit() {
    // The bonus game is pushed over the slot scene: what it pays is what the coins gain.
    if (bonusPending_) {
        bonusPending_ = false;
        coinsAtBonus_ = Game::sharedGame()->getUser()->getUserCoins();
    }
    engine::Layer::onExit();
}

Reelvane* PlayAids::model() const {
    GameLayer* layer = layer_.get();
    return layer ? layer->getReelvane() : nullptr;
}

engine::MenuItem* PlayAids::spinItem() const {
    GameLayer* layer = layer_.get();
    auto* controls =
        layer ? dynamic_cast<GameLayerUIViewController*>(layer->getUIController()) : nullptr;
    engine::Menu* menu = controls ? controls->getSpinMenu() : nullptr;
    if (!menu || menu->getChildren().empty()) return nullptr;
    return dynamic_cast<engine::MenuItem*>(menu->getChildren().front().get());
}

bool PlayAids::playerCouldPress(engine::MenuItem* item) const {
    Reelvane* machine = model();
    return item && item->isEnabled() && item->isVisibleInTree() && machine &&
           machine->controlsMayBeEnabled();
}

engine::Rect PlayAids::spinArea() const {
    engine::MenuItem* item = spinItem();
    if (!item || !item->getParent()) return {};
    const engine::Rect box = item->boundingBox();
    const Point origin = item->getParent()->convertToWorldSpace(box.origin);
    return {origin, box.size};
}

// --- touches -------------------------------------------------------------------------------------

bool PlayAids::onTouchBegan(engine::Touch* touch) {
    const Point at = touch->getLocation();
    if (getChildByName("autoplayPanel")) return false;
    if (spinArea().containsPoint(at)) {
        if (autoplay_.isRunning()) {
            stopAutoplay(AutoplayStop::Player);
            press_ = Press::Taken;
            return true;
        }
        engine::MenuItem* item = spinItem();
        if (!playerCouldPress(item)) {
            // While the button cannot be pressed, a tap on it stops the reels or skips the win
            // being celebrated, as a tap on the reels does.
            if (!stopOrSkip()) return false;
            press_ = Press::Taken;
            return true;
        }
        item->selected();
        press_ = Press::Spin;
        longPressFired_ = false;
        auto* wait =
            engine::Sequence::create(engine::DelayTime::create(kLongPress),
                                     engine::CallFunc::create(this, &PlayAids::longPressed));
        wait->setTag(kLongPressTag);
        runAction(wait);
        return true;
    }
    if (kReelArea.containsPoint(at) && stopOrSkip()) {
        press_ = Press::Taken;
        return true;
    }
    return false;
}

void PlayAids::onTouchEnded(engine::Touch* touch) {
    const Press press = press_;
    press_ = Press::None;
    if (press != Press::Spin) return;
    stopActionByTag(kLongPressTag);
    engine::RefPtr<engine::MenuItem> item(spinItem());
    if (!item) return;
    item->unselected();
    // A tap presses the spin button as the button itself would; a long press already opened
    // the panel.
    if (!longPressFired_ && spinArea().containsPoint(touch->getLocation()) &&
        playerCouldPress(item.get()))
        item->activate();
}

void PlayAids::onTouchCancelled(engine::Touch*) {
    if (press_ == Press::Spin) {
        stopActionByTag(kLongPressTag);
        if (engine::MenuItem* item = spinItem()) item->unselected();
    }
    press_ = Press::None;
}

void PlayAids::longPressed() {
    longPressFired_ = true;
    if (engine::MenuItem* item = spinItem()) item->unselected();
    openAutoplayPanel();
}

// --- autoplay ------------------------------------------------------------------------------------

void PlayAids::openAutoplayPanel() {
    if (getChildByName("autoplayPanel")) return;
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    AutoplayPanel* panel =
        AutoplayPanel::create(choices_, engine::weakCallback(this, &PlayAids::startAutoplay));
    if (panel) addChild(panel, AutoplayPanel::kZOrder);
}

void PlayAids::startAutoplay(const PlayChoices& chosen) {
    choices_.autoplaySpins = chosen.autoplaySpins;
    choices_.stopOnFeature = chosen.stopOnFeature;
    choices_.stopOnWinMultiple = chosen.stopOnWinMultiple;
    choices_.save();
    Reelvane* machine = model();
    autoplay_.start(choices_.autoplaySpins, choices_.stopOnFeature, choices_.stopOnWinMultiple,
                    machine ? machine->getSpinResultData() : nullptr);
    refreshCounter();
}

void PlayAids::stopAutoplay(AutoplayStop reason) {
    autoplay_.stop(reason);
    refreshCounter();
}

void PlayAids::stopEveryAutoplay(AutoplayStop reason) {
    for (PlayAids* aids : std::vector<PlayAids*>(live())) aids->stopAutoplay(reason);
}

void PlayAids::refreshCounter() {
    if (!counter_) return;
    counter_->setVisible(autoplay_.isRunning());
    counter_->setString(autoplay_.isUntilStopped() ? "\u221e"
                                                   : std::to_string(autoplay_.spinsLeft()));
}

MachineView PlayAids::view() const {
    MachineView seen;
    Reelvane* machine = model();
    GameLayer* layer = layer_.get();
    if (!machine || !layer || machine->getState() == ReelvaneStateLeft) {
        seen.left = true;
        return seen;
    }
    seen.matchOver = layer->getGameMode() == GameModeMatch && machine->isMatchOver();
    SpinResult* result = machine->getSpinResultData();
    seen.lastResult = result;
    seen.lastHadFeature = result && (result->getScatterCount() >= kFeatureSymbolCount ||
                                     result->getBonusCount() >= kFeatureSymbolCount);
    seen.lastWin = machine->getWinCoins();
    seen.totalBet = machine->getTotalBet();
    seen.coversNextSpin =
        Game::sharedGame()->getUser()->getUserCoins() >= static_cast<double>(seen.totalBet);
    engine::MenuItem* item = spinItem();
    seen.readyForPress = machine->getState() == ReelvaneStateIdle && playerCouldPress(item) &&
                         engine::Director::shared().getRunningScene() == layer->getParent() &&
                         !machine->anyReelSpinning() && machine->getFreeSpinCount() == 0 &&
                         !isCelebrating() && !getChildByName("autoplayPanel") &&
                         !layer->getChildByName("slotSettings");
    return seen;
}

void PlayAids::showRulesOnFirstEntry() {
    GameLayer* layer = layer_.get();
    if (rulesChecked_ || !layer) return;
    if (layer->getGameMode() != GameModeMatch) {
        rulesChecked_ = true;
        return;
    }
    // After the transition into the machine: the rules are pushed over the running slot scene.
    if (engine::Director::shared().getRunningScene() != layer->getParent()) return;
    rulesChecked_ = true;
    engine::KeyValueStore& store = engine::userDefaults();
    if (store.getBool(kRulesShownKey)) return;
    store.setBool(kRulesShownKey, true);
    store.flush();
    if (engine::Scene* rules = navigation().makeMatchRulesScene())
        engine::Director::shared().pushScene(rules);
}

void PlayAids::update(float dt) {
    showRulesOnFirstEntry();
    Reelvane* machine = model();
    if (machine && choices_.turbo && machine->getState() == ReelvaneStateSpinning &&
        machine->anyReelSpinning()) {
        turboSpinTime_ += dt;
        if (turboSpinTime_ >= kTurboSpin - 1e-4f) {
            turboSpinTime_ = 0;
            machine->stopReelsNow();
        }
    } else {
        turboSpinTime_ = 0;
    }

    observeMoments();
    const bool wasRunning = autoplay_.isRunning();
    if (autoplay_.step(view(), dt, choices_.turbo)) {
        engine::RefPtr<PlayAids> self(this);
        refreshCounter();
        if (engine::MenuItem* item = spinItem(); playerCouldPress(item)) item->activate();
        return;
    }
    if (wasRunning != autoplay_.isRunning()) refreshCounter();
}

// --- turbo, stop and skip ------------------------------------------------------------------------

void PlayAids::setTurbo(bool turbo) {
    choices_.turbo = turbo;
    choices_.save();
    if (Reelvane* machine = model()) machine->setTurbo(turbo);
    refreshTurboButton();
}

void PlayAids::turboButton(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    setTurbo(!choices_.turbo);
}

void PlayAids::openSettings(engine::Ref*) {
    GameLayer* layer = layer_.get();
    if (!layer || layer->getChildByName("slotSettings")) return;
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    engine::Node* settings = navigation().makeMachineSettingsDialog(
        "Turbo Spins", choices_.turbo, engine::weakCallback(this, &PlayAids::setTurbo));
    if (!settings) return;
    settings->setName("slotSettings");
    layer->addChild(settings, AutoplayPanel::kZOrder);
}

void PlayAids::refreshTurboButton() {
    if (!turboMenu_ || turboMenu_->getChildren().empty()) return;
    auto* item = dynamic_cast<engine::MenuItemSprite*>(turboMenu_->getChildren().front().get());
    if (!item) return;
    const char* image = choices_.turbo ? kTurboOn : kTurboOff;
    item->setNormalImage(engine::Sprite::create(image));
    item->setSelectedImage(ScreenParts::tintedSprite(image));
}

bool PlayAids::isCelebrating() const {
    Reelvane* machine = model();
    if (!machine) return false;
    auto* bigWin = dynamic_cast<AnimationBigWin*>(machine->getBigWinAnimation());
    if (bigWin && bigWin->getBigWinImg() && bigWin->getBigWinImg()->getParent()) return true;
    auto* shower = dynamic_cast<WinCoinsAnimation*>(machine->getWinCoinsAnimation());
    if (shower && shower->isRunInProgress()) return true;
    for (MomentBanner* banner : banners()) {
        if (banner->isCounting()) return true;
    }
    return false;
}

std::vector<MomentBanner*> PlayAids::banners() const {
    std::vector<MomentBanner*> found;
    GameLayer* layer = layer_.get();
    if (!layer) return found;
    // Asked every frame (isCelebrating) over a layer of many children: banners stand at their
    // own z-order (showMoment), so only those children are cast.
    for (const auto& child : layer->getChildren()) {
        if (child->getZOrder() != MomentBanner::kZOrder) continue;
        if (auto* banner = dynamic_cast<MomentBanner*>(child.get())) found.push_back(banner);
    }
    return found;
}

// --- moments -------------------------------------------------------------------------------------

void PlayAids::showMoment(const std::string& name, const std::string& title, Point titleAt,
                          double amount, float hold, const char* sound) {
    GameLayer* layer = layer_.get();
    if (!layer) return;
    if (engine::Node* old = layer->getChildByName(name)) old->removeFromParentAndCleanup(true);
    MomentBanner* banner =
        MomentBanner::create(name, title, titleAt, amount, kMomentAmountAt, hold);
    if (banner) layer->addChild(banner, MomentBanner::kZOrder);
    if (sound) ResourcesManager::sharedResourcesManager()->playEffect(sound);
}

void PlayAids::observeMoments() {
    Reelvane* machine = model();
    if (!machine || machine->getState() == ReelvaneStateLeft) return;
    User* player = Game::sharedGame()->getUser();
    if (player->getUserLevel() > level_) {
        level_ = player->getUserLevel();
        showMoment("levelUpBanner", "LEVEL " + std::to_string(level_), kLevelTitleAt,
                   MomentBanner::kNoAmount, 1.5f, "Levelup.wav");
    }

    SpinResult* result = machine->getSpinResultData();
    if (result && result != momentResult_) {
        momentResult_ = result;
        const double win = machine->getWinCoins();
        const double totalBet = machine->getTotalBet();
        const bool freeSpin = machine->getCurrentSpinType() == SpinTypeFree;
        if (freeSpin) freeSpinsWin_ += win;
        const WinTier tier = winTierOf(totalBet > 0 ? static_cast<float>(win / totalBet) : 0);
        if (tier != WinTier::None) {
            showMoment("winTierBanner", winTierTitle(tier), kTierTitleAt, win, 1.5f,
                       winTierSound(tier));
        }
        if (result->getScatterCount() >= kFeatureSymbolCount) {
            if (!freeSpin) {
                inFreeSpins_ = true;
                freeSpinsWin_ = 0;
            }
            const int spins =
                freeSpinsForScatters(result->getScatterCount(), machine->getFreeSpin3(),
                                     machine->getFreeSpin4(), machine->getFreeSpin5());
            showMoment("freeSpinsIntro", std::to_string(spins) + " FREE SPINS", kFeatureTitleAt,
                       MomentBanner::kNoAmount, 2.0f, "FeatureAnnounce.wav");
        }
        if (result->getBonusCount() >= kFeatureSymbolCount) {
            bonusPending_ = true;
            showMoment("bonusAnnouncement", "BONUS!", kFeatureTitleAt, MomentBanner::kNoAmount,
                       2.0f, "FeatureAnnounce.wav");
        }
    }
    if (inFreeSpins_ && machine->getCurrentSpinType() == SpinTypeFree &&
        machine->getState() == ReelvaneStateIdle && machine->getFreeSpinCount() == 0) {
        inFreeSpins_ = false;
        showMoment("freeSpinsSummary", "FREE SPINS WIN", kSummaryTitleAt, freeSpinsWin_, 2.0f,
                   nullptr);
    }
}

bool PlayAids::stopOrSkip() {
    Reelvane* machine = model();
    if (!machine) return false;
    if (machine->getState() == ReelvaneStateSpinning && machine->anyReelSpinning()) {
        machine->stopReelsNow();
        return true;
    }
    if (!isCelebrating()) return false;
    if (auto* bigWin = dynamic_cast<AnimationBigWin*>(machine->getBigWinAnimation()))
        bigWin->skipToEnd();
    if (auto* shower = dynamic_cast<WinCoinsAnimation*>(machine->getWinCoinsAnimation()))
        shower->skipToEnd();
    for (MomentBanner* banner : banners()) banner->skipToEnd();
    return true;
}
