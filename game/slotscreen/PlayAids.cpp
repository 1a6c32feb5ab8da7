/*
 * Lays a touch layer over the slot machine's controls and drives the machine from there. A touch
 * becomes a spin, a stop, a skip or the autoplay panel, with press_ carrying the decision from its
 * start to its end. Each frame, update() times the turbo stop, turns new spin results into panels
 * and sounds, corrects the meters, and then lets autoplay press the same spin button a finger
 * would. The layer and its machine are reached through a weak pointer, so the methods that use
 * them first check that they still exist. Coins gained in the bonus game are measured between
 * onExit() and onEnter().
 */
#include "game/slotscreen/PlayAids.h"

#include <algorithm>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/context/GameContext.h"
#include "game/player/Game.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/slotscreen/AnimationBigWin.h"
#include "game/slotscreen/AutoplayPanel.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "game/slotscreen/LevelRewards.h"
#include "game/slotscreen/WinCoinsAnimation.h"
#include "game/spin/LineEvaluation.h"
#include "game/ui/Motion.h"
#include "game/ui/Navigation.h"
#include "game/ui/ScreenParts.h"

using engine::Point;

namespace {

// Tags the pending long-press action so that the end or the cancelling of the touch can stop it
// before it fires.
constexpr int kLongPressTag = 0x10A9;
constexpr char kRulesShownKey[] = "tournamentRulesShown";
constexpr char kTurboOff[] = "TurboButton@2x.png";
constexpr char kTurboOn[] = "TurboButtonOn@2x.png";
constexpr Point kSpinButtonCentre{885, 68};
constexpr char kStopFace[] = "StopButton@2x.png";
constexpr char kAutoplayFace[] = "AutoplayFace@2x.png";
constexpr char kFreeSpinsFace[] = "FreeSpinsFace@2x.png";
constexpr Point kSettingsButtonTopLeft{888, 634};
// In tournament play the clock's frame fills the top bar's right end; the gear goes small inside
// the frame, right of the clock's digits ("%02d:%02d" under an hour, and a match is minutes).
constexpr Point kMatchSettingsButtonCentre{930, 604};
constexpr float kMatchSettingsButtonScale = 0.5f;
constexpr float kTouchTarget = 44;
constexpr int kUpdatePriority = 1;
// A feature's panel shows this long before the machine moves on to it (or from the result on,
// when that comes sooner), and answers itself when it does.
constexpr float kFeatureMomentLead = 2.5f;
// Lower bound for the panel's delay, used when the feature starts too soon for the full lead.
constexpr float kFeatureMomentEarliest = 0.3f;
constexpr char kMomentSound[] = "FeatureAnnounce.wav";
constexpr char kCollectSound[] = "getcoin.wav";
// A moment's panel in autoplay or a tournament answers itself after this long.
constexpr float kMomentAnswersItselfAfter = 2.5f;

// The play aids of the machines that are open, so that going to the background stops every
// autoplay; dropped with the game context.
struct LiveAidsSlot {
    // Plain pointers that own nothing: init() adds an entry as its last step and the destructor
    // takes it out, so an entry must not outlive its layer.
    std::vector<PlayAids*> aids;
};

std::vector<PlayAids*>& live() { return gameContext().get<LiveAidsSlot>().aids; }

}  // namespace

// Gives null when creation fails, and then nothing is added; otherwise the slot layer holds the
// aids as a child.
PlayAids* PlayAids::attach(GameLayer* layer) {
    PlayAids* aids = engine::createAutoreleased<PlayAids>(layer);
    if (aids) layer->addChild(aids, kZOrder);
    return aids;
}

// If init() failed before registering, remove() finds no match and the erase does nothing.
PlayAids::~PlayAids() {
    auto& aids = live();
    aids.erase(std::remove(aids.begin(), aids.end(), this), aids.end());
}

// The order matters: the choices are loaded before the turbo button is drawn from them, and the
// layer joins the live list once everything it needs has been built.
bool PlayAids::init(GameLayer* layer) {
    if (!layer || !engine::Layer::init()) return false;
    layer_ = layer;
    setName("playAids");
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    choices_ = PlayChoices::load();
    if (Reelvane* machine = model()) machine->setTurbo(choices_.turbo);

    // Both images start as the "off" picture; refreshTurboButton() below replaces them with the
    // pair that fits the loaded choice.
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
            // The picture small, its target a finger's (44 points) about it.
            const float side = gear->getContentSize().width * kMatchSettingsButtonScale;
            // With a gear picture 60 wide, side is 30 and margin is (44 - 30) / 2 = 7. The margin
            // comes from the width and serves both axes.
            const float margin = (kTouchTarget - side) / 2;
            gear->setContentSize({kTouchTarget, kTouchTarget});
            for (engine::Node* image : {gear->getNormalImage(), gear->getSelectedImage()}) {
                image->setScale(kMatchSettingsButtonScale);
                image->setPosition(margin, margin);
            }
            settings->setPosition(kMatchSettingsButtonCentre);
        }
        addChild(settings);
    }

    addSpinFace();
    // A result already on the machine counts as seen; without this the first update would play its
    // sound and announce its feature again.
    if (Reelvane* machine = model()) momentResult_ = machine->getSpinResultData();
    // The starting point for observeLevel(), which pays for levels above this one.
    levelRewarded_ = LevelRewards::rewardedLevel(Game::sharedGame()->getUser()->getUserLevel());
    live().push_back(this);
    return true;
}

// Runs on the first entry and again whenever the scene returns to the front; the second case is
// where a bonus game's pay is worked out.
void PlayAids::onEnter() {
    engine::Layer::onEnter();
    // After the frame's other updates, so that the meters agree with the banner's amount.
    scheduleUpdateWithPriority(kUpdatePriority);
    // A negative value means that no bonus game was left behind, so there is nothing to report.
    if (coinsAtBonus_ < 0) return;
    // Back from the bonus game: the last-win read-out shows what it paid.
    const double paid = Game::sharedGame()->getUser()->getUserCoins() - coinsAtBonus_;
    // Cleared at once so that the next return, from some other scene, does not report the same pay
    // again.
    coinsAtBonus_ = -1;
    GameLayer* layer = layer_.get();
    if (paid > 0 && layer && layer->getGameMode() == GameModeNormal) {
        if (SlotController* controls = layer->getUIController())
            controls->updateWinCoinLabel(static_cast<int>(paid));
    }
}

// Leaving with 5000 coins and returning with 5600 makes onEnter() show 600. bonusPending_ limits
// this to the first exit after a bonus result, so an exit for another reason records nothing.
void PlayAids::onExit() {
    // The bonus game is pushed over the slot scene: what it pays is what the coins gain.
    if (bonusPending_) {
        bonusPending_ = false;
        coinsAtBonus_ = Game::sharedGame()->getUser()->getUserCoins();
    }
    engine::Layer::onExit();
}

// Null once the slot layer is gone, so callers test the result before using it.
Reelvane* PlayAids::model() const {
    GameLayer* layer = layer_.get();
    return layer ? layer->getReelvane() : nullptr;
}

// Takes the first child of the spin menu as the button. Null comes back when the layer, the
// controls or the menu is missing, or when the menu is empty.
engine::MenuItem* PlayAids::spinItem() const {
    GameLayer* layer = layer_.get();
    auto* controls =
        layer ? dynamic_cast<GameLayerUIViewController*>(layer->getUIController()) : nullptr;
    engine::Menu* menu = controls ? controls->getSpinMenu() : nullptr;
    if (!menu || menu->getChildren().empty()) return nullptr;
    return dynamic_cast<engine::MenuItem*>(menu->getChildren().front().get());
}

// Asks for both the button's own state and the machine's consent. Touches and autoplay go through
// this same test right before they activate the button.
bool PlayAids::playerCouldPress(engine::MenuItem* item) const {
    Reelvane* machine = model();
    return item && item->isEnabled() && item->isVisibleInTree() && machine &&
           machine->controlsMayBeEnabled();
}

// The button's box is in its parent's coordinates while touches are compared in world coordinates,
// so the origin is converted; the size is taken over as it is.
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
    // While the autoplay panel is open the touch is refused here, so a tap meant for the panel
    // cannot spin or stop the reels underneath.
    if (getChildByName("autoplayPanel")) return false;
    if (spinArea().containsPoint(at)) {
        // Checked before the skip and stop cases, so during autoplay a tap on the button ends the
        // series and leaves the current spin to run out.
        if (autoplay_.isRunning()) {
            stopAutoplay(AutoplayStop::Player);
            press_ = Press::Taken;
            return true;
        }
        engine::MenuItem* item = spinItem();
        // While a win is celebrated the first press skips it to its end, and while the button
        // cannot be pressed a press stops the reels, as a tap on the reels does; only a later
        // press spins.
        if (isCelebrating() || !playerCouldPress(item)) {
            if (!stopOrSkip()) return false;
            press_ = Press::Taken;
            return true;
        }
        // The button shows its pressed look from here because this layer has claimed the touch;
        // onTouchEnded(), onTouchCancelled() or longPressed() must undo it.
        item->selected();
        press_ = Press::Spin;
        longPressFired_ = false;
        // Runs alongside the touch: if the finger lifts before the delay is over, onTouchEnded()
        // removes the sequence by its tag and longPressed() is not called.
        auto* wait =
            engine::Sequence::create(engine::DelayTime::create(kLongPress),
                                     engine::CallFunc::create(this, &PlayAids::longPressed));
        wait->setTag(kLongPressTag);
        runAction(wait);
        return true;
    }
    // A tap on the reels is claimed only when it stopped or skipped something; otherwise it is
    // left for others to handle.
    if (kReelArea.containsPoint(at) && stopOrSkip()) {
        press_ = Press::Taken;
        return true;
    }
    return false;
}

void PlayAids::onTouchEnded(engine::Touch* touch) {
    // The state is reset before anything else, so every early return below leaves the layer ready
    // for the next touch. A press marked Taken did its work when the touch began and ends here.
    const Press press = press_;
    press_ = Press::None;
    if (press != Press::Spin) return;
    stopActionByTag(kLongPressTag);
    // Holds a reference so that the button survives its own activate(), which runs code outside
    // this class.
    engine::RefPtr<engine::MenuItem> item(spinItem());
    if (!item) return;
    item->unselected();
    // A tap presses the spin button as the button itself would; a long press already opened
    // the panel.
    if (!longPressFired_ && spinArea().containsPoint(touch->getLocation()) &&
        playerCouldPress(item.get())) {
        // A banner that no longer counts as celebrating may still be on the layer, so it is
        // removed before the new spin begins.
        clearCelebrations();
        item->activate();
    }
}

// Undoes the pressed look and the pending long press as a normal end would, but does not spin.
void PlayAids::onTouchCancelled(engine::Touch*) {
    if (press_ == Press::Spin) {
        stopActionByTag(kLongPressTag);
        if (engine::MenuItem* item = spinItem()) item->unselected();
    }
    press_ = Press::None;
}

void PlayAids::longPressed() {
    // Tells onTouchEnded() that this touch has been used, so lifting the finger does not also
    // spin.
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

// Copies the three autoplay settings and leaves choices_.turbo alone, since setTurbo() is what
// changes that. The choices are saved before the series starts, and the result now on the machine
// is handed over with them.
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
    // Walks a copy of the list, so a change to the live list during a stop cannot invalidate the
    // loop's iterators.
    for (PlayAids* aids : std::vector<PlayAids*>(live())) aids->stopAutoplay(reason);
}

void PlayAids::addSpinFace() {
    // Over the spin button, under the turbo switch on its corner.
    stopFace_ = engine::Sprite::create(kStopFace);
    stopFace_->setName("spinStopFace");
    stopFace_->setPosition(kSpinButtonCentre);
    stopFace_->setVisible(false);
    addChild(stopFace_, -1);
    autoplayFace_ = engine::Sprite::create(kAutoplayFace);
    autoplayFace_->setName("spinAutoplayFace");
    autoplayFace_->setPosition(kSpinButtonCentre);
    autoplayFace_->setVisible(false);
    addChild(autoplayFace_, -1);
    freeSpinsFace_ = engine::Sprite::create(kFreeSpinsFace);
    freeSpinsFace_->setName("spinFreeSpinsFace");
    freeSpinsFace_->setPosition(kSpinButtonCentre);
    freeSpinsFace_->setVisible(false);
    addChild(freeSpinsFace_, -1);
    // The label is a child of the face, so it is placed in the face's own coordinates and is
    // hidden together with it. The autoplay counter below is built the same way.
    freeSpinsCount_ = engine::Label::create("", "Arial", 40, {96, 50});
    freeSpinsCount_->setName("freeSpinsLeft");
    freeSpinsCount_->setPosition({freeSpinsFace_->getContentSize().width / 2,
                                  freeSpinsFace_->getContentSize().height / 2 + 8});
    freeSpinsFace_->addChild(freeSpinsCount_);
    const engine::Size face = autoplayFace_->getContentSize();
    counter_ = engine::Label::create("", "Arial", 40, {96, 50});
    counter_->setName("autoplayCounter");
    counter_->setColor({255, 255, 255});
    counter_->setPosition({face.width / 2, face.height / 2 + 8});
    autoplayFace_->addChild(counter_);
}

// At most one face is visible: autoplay comes before free spins, and free spins before STOP. The
// free-spins face also stays while a free spin is still in progress with a count of 0, so it can
// read 0 until the machine is idle.
void PlayAids::refreshSpinFace() {
    Reelvane* machine = model();
    const bool autoplay = autoplay_.isRunning();
    // Free spins left: from the first free spin until the last has ended.
    const bool freeSpins =
        machine && inFreeSpins_ &&
        (machine->getFreeSpinCount() > 0 || (machine->getCurrentSpinType() == SpinTypeFree &&
                                             machine->getState() != ReelvaneStateIdle));
    if (freeSpinsFace_) {
        freeSpinsFace_->setVisible(freeSpins && !autoplay);
        if (freeSpins) {
            ScreenParts::setOneLine(freeSpinsCount_, std::to_string(machine->getFreeSpinCount()),
                                    40);
        }
    }
    if (autoplayFace_) autoplayFace_->setVisible(autoplay);
    if (stopFace_)
        stopFace_->setVisible(!autoplay && !freeSpins && machine && machine->anyReelSpinning());
}

// Called whenever autoplay starts, stops or presses; it does nothing before addSpinFace() has made
// the label.
void PlayAids::refreshCounter() {
    if (!counter_) return;
    counter_->setVisible(autoplay_.isRunning());
    refreshSpinFace();
    ScreenParts::setOneLine(
        counter_, autoplay_.isUntilStopped() ? "\u221e" : std::to_string(autoplay_.spinsLeft()),
        40);
}

// Gathers everything autoplay needs to know into one snapshot per frame. When the machine is gone
// or has been left, only the left flag is set and the remaining fields keep their defaults.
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
    // Either kind of feature symbol is enough, judged by the same threshold that observeMoments()
    // uses for its panels.
    seen.lastHadFeature = result && (result->getScatterCount() >= kFeatureSymbolCount ||
                                     result->getBonusCount() >= kFeatureSymbolCount);
    seen.lastWin = static_cast<double>(machine->getWinCoinsWhole());
    seen.totalBet = machine->getTotalBet();
    // A balance equal to the bet is enough: 200 coins cover a bet of 200, while 199 do not.
    seen.coversNextSpin =
        Game::sharedGame()->getUser()->getUserCoins() >= static_cast<double>(seen.totalBet);
    engine::MenuItem* item = spinItem();
    // A coin shower does not hold autoplay back (the next spin ends it); a big win's banner
    // and a moment's panel do.
    AnimationBigWin* banner = bigWin();
    // The running-scene test holds autoplay back during a transition or under a pushed scene. The
    // "featureMoment" test covers the gap between a feature's result and its panel, when
    // momentPanel() still finds nothing.
    seen.readyForPress = machine->getState() == ReelvaneStateIdle && playerCouldPress(item) &&
                         engine::Director::shared().getRunningScene() == layer->getParent() &&
                         !machine->anyReelSpinning() && machine->getFreeSpinCount() == 0 &&
                         !(banner && banner->isCelebrating()) && !momentPanel() &&
                         !isScheduled("featureMoment") &&
                         ScreenParts::openDialogs(layer->getParent()).empty();
    return seen;
}

void PlayAids::showRulesOnFirstEntry() {
    GameLayer* layer = layer_.get();
    // update() calls this every frame; rulesChecked_ turns it into a quick return once the
    // question is settled.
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
    // Stored and flushed before the rules scene is made, so later matches find the flag and go
    // straight to play.
    store.setBool(kRulesShownKey, true);
    store.flush();
    if (engine::Scene* rules = navigation().makeMatchRulesScene())
        engine::Director::shared().pushScene(rules);
}

// observeMoments() must come before the other two steps: refreshMeters() reads the win total and
// uncollected reward it sets, and view() must see a panel it has just shown or scheduled, or
// autoplay could press on the frame when a feature appears.
void PlayAids::update(float dt) {
    showRulesOnFirstEntry();
    Reelvane* machine = model();
    if (machine && choices_.turbo && machine->getState() == ReelvaneStateSpinning &&
        machine->anyReelSpinning()) {
        turboSpinTime_ += dt;
        // The small tolerance absorbs rounding: at 60 frames a second, 18 steps should reach 0.3
        // s, but their float sum may fall just short and would cost another frame.
        if (turboSpinTime_ >= kTurboSpin - 1e-4f) {
            turboSpinTime_ = 0;
            machine->stopReelsNow();
        }
    } else {
        // Time counts only within one unbroken stretch of spinning, so a spin stopped early by
        // hand leaves nothing over for the next one.
        turboSpinTime_ = 0;
    }

    observeMoments();
    refreshMeters();
    // step() can end the series by itself without asking for a press; comparing before and after
    // catches that and refreshes the counter.
    const bool wasRunning = autoplay_.isRunning();
    if (autoplay_.step(view(), dt, choices_.turbo)) {
        // Keeps this layer alive through activate(), because its members are used again
        // afterwards.
        engine::RefPtr<PlayAids> self(this);
        refreshCounter();
        // Tested again right before the press, so autoplay activates the button under the same
        // condition as a finger.
        if (engine::MenuItem* item = spinItem(); playerCouldPress(item)) {
            clearCelebrations();
            item->activate();
        }
        refreshSpinFace();
        return;
    }
    if (wasRunning != autoplay_.isRunning()) refreshCounter();
    refreshSpinFace();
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
    // The name is what the check at the top looks for, so a second tap does not stack another
    // dialog.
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

AnimationBigWin* PlayAids::bigWin() const {
    Reelvane* machine = model();
    return machine ? dynamic_cast<AnimationBigWin*>(machine->getBigWinAnimation()) : nullptr;
}

WinCoinsAnimation* PlayAids::coinShower() const {
    Reelvane* machine = model();
    return machine ? dynamic_cast<WinCoinsAnimation*>(machine->getWinCoinsAnimation()) : nullptr;
}

// True for either a banner still celebrating or a coin shower still running; a press on the spin
// button then skips instead of spinning.
bool PlayAids::isCelebrating() const {
    if (AnimationBigWin* banner = bigWin(); banner && banner->isCelebrating()) return true;
    WinCoinsAnimation* shower = coinShower();
    return shower && shower->isRunInProgress();
}

// Looks among the slot layer's children, where showPanel() puts the panels. The z-order test comes
// first and spares most other children the cast.
MomentPanel* PlayAids::momentPanel() const {
    GameLayer* layer = layer_.get();
    if (!layer) return nullptr;
    for (const auto& child : layer->getChildren()) {
        if (child->getZOrder() != MomentPanel::kZOrder) continue;
        if (auto* panel = dynamic_cast<MomentPanel*>(child.get())) return panel;
    }
    return nullptr;
}

// Takes the banner off the layer at once, unlike stopOrSkip(), which moves it to its end.
void PlayAids::clearCelebrations() {
    if (AnimationBigWin* banner = bigWin(); banner && banner->isOnLayer()) banner->clearNow();
    if (WinCoinsAnimation* shower = coinShower()) shower->skipToEnd();
}

// --- moments -------------------------------------------------------------------------------------

void PlayAids::showPanel(MomentPanel::Content content, const char* sound,
                         std::function<void()> onAnswer) {
    GameLayer* layer = layer_.get();
    if (!layer) return;
    // Replaces an earlier panel of the same name; one with a different name stays where it is.
    if (engine::Node* old = layer->getChildByName(content.name))
        old->removeFromParentAndCleanup(true);
    content.format = [](double value) { return NumberFormat::grouped(value); };
    content.reducedMotion = content.reducedMotion || motion::isReduced();
    // Autoplay and the tournament's clock wait for nobody: the panel answers itself.
    if ((autoplay_.isRunning() || layer->getGameMode() == GameModeMatch) &&
        (content.answerAfter <= 0 || content.answerAfter > kMomentAnswersItselfAfter))
        content.answerAfter = kMomentAnswersItselfAfter;
    // In autoplay or a match answerAfter is now above 0 and at most 2.5 s: 0 and 4 both became
    // 2.5, while 1.2 stayed. Elsewhere the caller's value is passed on unchanged.
    MomentPanel* panel = MomentPanel::create(content, std::move(onAnswer));
    if (!panel) return;
    layer->addChild(panel, MomentPanel::kZOrder);
    if (sound) ResourcesManager::sharedResourcesManager()->playEffect(sound);
}

// Worked example with winning lines, no turbo and a symbol animation of 12 frames at 0.1 s: a
// bonus starts after 4 + 1.2 + 1 = 6.2 s, free spins after 4 + 1 + 1.2 + 1 = 7.2 s. Turbo takes 2
// s off either. These sums must follow the machine's own timing, or the panel will not close when
// the feature opens.
float PlayAids::featureStartsAfter(const SpinResult& result) const {
    // When the machine moves on: after the lines' blink (once in turbo) and the feature
    // symbols' animation, free spins start or the bonus game opens.
    Reelvane* machine = model();
    if (!machine) return 0;
    engine::Array* lines = result.getLineResults();
    const float blink = (lines && !lines->empty()) ? (machine->isTurbo() ? 2.0f : 4.0f) : 0.0f;
    if (result.getBonusCount() >= kFeatureSymbolCount) {
        return blink + machine->getBonusFrameTime() * static_cast<float>(machine->getBonusFrame()) +
               1.0f;
    }
    return blink + 1.0f +
           machine->getScatterFrameTime() * static_cast<float>(machine->getScatterFrame()) + 1.0f;
}

void PlayAids::scheduleFeatureMoment(const SpinResult& result) {
    Reelvane* machine = model();
    if (!machine) return;
    // The bonus is tested first, so a result with both features is announced as a bonus game.
    const bool bonus = result.getBonusCount() >= kFeatureSymbolCount;
    MomentPanel::Content content;
    if (bonus) {
        content.name = "bonusAnnouncement";
        content.title = "BONUS GAME!";
        // One pick fewer than there are bonus symbols, but at least one: 4 symbols announce 3
        // picks.
        content.number = std::max(1, result.getBonusCount() - 1);
        content.caption = "picks: open the chests to win coins";
        content.button = "MomentPlay@2x.png";
    } else {
        // Scatters that land during a free spin extend the round, so the title changes and the
        // number gets a plus sign.
        const bool more = machine->getCurrentSpinType() == SpinTypeFree;
        content.name = "freeSpinsIntro";
        content.title = more ? "MORE FREE SPINS!" : "FREE SPINS!";
        content.number = freeSpinsForScatters(result.getScatterCount(), machine->getFreeSpin3(),
                                              machine->getFreeSpin4(), machine->getFreeSpin5());
        if (more) content.prefix = "+";
        content.caption = std::to_string(result.getScatterCount()) + " scatters: free spins at " +
                          NumberFormat::grouped(machine->getTotalBet()) + " a spin";
        content.button = "MomentStart@2x.png";
    }
    // The machine keeps its own timeline: the panel comes before it moves on and answers
    // itself when it does; a tap answers it sooner.
    const float starts = featureStartsAfter(result);
    const float delay = std::max(kFeatureMomentEarliest, starts - kFeatureMomentLead);
    // If the feature starts after 7.2 s, the panel comes at 4.7 s and lasts 2.5 s. If it starts
    // after 2 s, the delay is raised to 0.3 s and the panel lasts 1.7 s. The cap in showPanel()
    // therefore does not cut it shorter.
    content.answerAfter = std::max(0.1f, starts - delay);
    // The content is captured by value because it is used long after this method has returned. The
    // key "featureMoment" must match the one that view(), isQuiet() and observeMoments() ask
    // about.
    scheduleOnce(engine::weakCallback(
                     this, [this, content](float) { showPanel(content, kMomentSound, nullptr); }),
                 delay, "featureMoment");
}

void PlayAids::showFreeSpinsSummary() {
    MomentPanel::Content content;
    content.name = "freeSpinsSummary";
    content.title = "FREE SPINS WIN";
    content.number = freeSpinsWin_;
    content.counts = true;
    content.caption = "won in the free spins";
    showPanel(content, freeSpinsWin_ > 0 ? "BigWin.wav" : kMomentSound, nullptr);
}

// Also counts a scheduled feature panel as activity, so a level's panel cannot slip in just before
// it.
bool PlayAids::isQuiet() const {
    Reelvane* machine = model();
    return machine && machine->getState() == ReelvaneStateIdle && !machine->anyReelSpinning() &&
           !machine->isFeatureRunning() && !isCelebrating() && !momentPanel() &&
           !isScheduled("featureMoment");
}

void PlayAids::observeLevel() {
    User* player = Game::sharedGame()->getUser();
    const int level = player->getUserLevel();
    // A level reached in mid-spin is not lost: the condition is tried again every frame until the
    // machine is quiet.
    if (level <= levelRewarded_ || !isQuiet()) return;
    // Several levels gained at once share one panel: with level 4 rewarded and level 6 reached,
    // the reward covers 5 to 6 and the title names 6.
    const double reward = LevelRewards::coinsFor(levelRewarded_ + 1, level);
    // Moved up before the coins are booked, so the next frame does not pay the same levels again.
    levelRewarded_ = level;
    LevelRewards::setRewardedLevel(level);
    if (reward > 0) {
        player->winCoins(reward);
        Game::sharedGame()->save();
    }
    // The coins are already in the balance; this amount is what refreshMeters() holds back from
    // the counter until the panel is answered.
    uncollected_ = reward;
    MomentPanel::Content content;
    content.name = "levelUp";
    content.title = "LEVEL " + std::to_string(level) + "!";
    content.number = reward;
    content.counts = true;
    content.prefix = "+";
    content.caption = "coins for reaching level " + std::to_string(level);
    // Answering books nothing. It clears the held-back amount, so the counter jumps to the real
    // balance at the next refresh.
    showPanel(content, "Levelup.wav", engine::weakCallback(this, [this] {
                  uncollected_ = 0;
                  ResourcesManager::sharedResourcesManager()->playEffect(kCollectSound);
              }));
}

void PlayAids::observeMoments() {
    Reelvane* machine = model();
    if (!machine || machine->getState() == ReelvaneStateLeft) return;
    if (machine->getState() == ReelvaneStateSpinning) {
        // Nothing of an earlier spin's celebration stays on screen during the next spin.
        if (machine->anyReelSpinning()) clearCelebrations();
        // The round's total stays on the WIN meter after the free spins until the next paid spin
        // replaces it.
        if (machine->getCurrentSpinType() == SpinTypePaid) showRoundTotal_ = false;
    }

    SpinResult* result = machine->getSpinResultData();
    // A result is new when its pointer differs from the last one handled, which makes the sound,
    // the totals and the panels below happen once per result.
    if (result && result != momentResult_) {
        momentResult_ = result;
        const double win = static_cast<double>(machine->getWinCoinsWhole());
        const double totalBet = machine->getTotalBet();
        const bool freeSpin = machine->getCurrentSpinType() == SpinTypeFree;
        // Added before the scatter check, so a free spin that wins more free spins still counts.
        // The paid spin that starts a round resets the sum to 0: after free-spin wins of 100 and
        // 30 the total is 130, without the starting spin's own win.
        if (freeSpin) freeSpinsWin_ += win;
        // The tier depends on the win as a multiple of the bet: 500 won on a bet of 50 gives 10. A
        // bet of 0 gives 0 instead of a division by zero.
        const WinTier tier = winTierOf(totalBet > 0 ? static_cast<float>(win / totalBet) : 0);
        if (const char* sound = winTierSound(tier))
            ResourcesManager::sharedResourcesManager()->playEffect(sound);
        if (result->getScatterCount() >= kFeatureSymbolCount) {
            if (!freeSpin) {
                inFreeSpins_ = true;
                freeSpinsWin_ = 0;
            }
            scheduleFeatureMoment(*result);
        }
        if (result->getBonusCount() >= kFeatureSymbolCount) {
            // Makes the next onExit() record the balance from which the bonus game's pay is
            // measured.
            bonusPending_ = true;
            scheduleFeatureMoment(*result);
        }
    }
    // The round is over when a free spin has come to rest with none left and no extension waiting
    // to be announced. Clearing inFreeSpins_ makes the summary appear once.
    if (inFreeSpins_ && machine->getCurrentSpinType() == SpinTypeFree &&
        machine->getState() == ReelvaneStateIdle && machine->getFreeSpinCount() == 0 &&
        !isScheduled("featureMoment")) {
        inFreeSpins_ = false;
        showRoundTotal_ = true;
        showFreeSpinsSummary();
    }
    // Comes last so that isQuiet() sees a summary or feature panel set up just above, and the
    // level's panel waits its turn.
    observeLevel();
}

void PlayAids::refreshMeters() {
    GameLayer* layer = layer_.get();
    Reelvane* machine = model();
    auto* controls =
        layer ? dynamic_cast<GameLayerUIViewController*>(layer->getUIController()) : nullptr;
    if (!machine || !controls || machine->getState() == ReelvaneStateLeft) return;
    // What the player has not seen arrive yet: the part of a big win still to count up, and a
    // reward still to be collected.
    AnimationBigWin* banner = bigWin();
    // With a win of 1000 of which the banner shows 400, 600 are still to count. Add an uncollected
    // reward of 200 and a balance of 5000 reads 4200, while the WIN meter reads 400.
    const double counting =
        banner && banner->isOnLayer() ? banner->runAmount() - banner->shownAmount() : 0;
    const double unseen = counting + uncollected_;
    const bool freeSpinRound =
        showRoundTotal_ || (inFreeSpins_ && machine->getCurrentSpinType() == SpinTypeFree);
    const bool overriding = unseen > 0 || freeSpinRound;
    // Runs once more after the last override, with nothing held back, so the meters settle on the
    // true values and are then left to the controls.
    if (!overriding && !metersOverridden_) return;
    metersOverridden_ = overriding;
    const double coins = Game::sharedGame()->getUser()->getUserCoins();
    controls->showCoinCount(coins - unseen);
    // In a match the coin counter is corrected but the WIN meter is not touched.
    if (layer->getGameMode() != GameModeNormal) return;
    const double win =
        freeSpinRound ? freeSpinsWin_ : static_cast<double>(machine->getWinCoinsWhole());
    // Kept at 0 or above in case the banner has more left to count than the win being shown.
    controls->updateWinCoinLabel(User::wholeCoinsForLabel(std::max(0.0, win - counting)));
}

// Does one thing per call: spinning reels are stopped first, and a celebration is skipped only
// when none are turning. Touch handling relies on the false result to decide whether to claim the
// tap.
bool PlayAids::stopOrSkip() {
    Reelvane* machine = model();
    if (!machine) return false;
    if (machine->getState() == ReelvaneStateSpinning && machine->anyReelSpinning()) {
        machine->stopReelsNow();
        return true;
    }
    if (!isCelebrating()) return false;
    if (AnimationBigWin* banner = bigWin()) banner->skipToEnd();
    if (WinCoinsAnimation* shower = coinShower()) shower->skipToEnd();
    // Brings the meters to the skipped banner's amount at once instead of waiting for the next
    // update.
    refreshMeters();
    return true;
}
