/*
 * Builds the lobby and runs what the player can do there: enter a machine, open the shop, the
 * settings or the ranking, and collect a coin bonus once its wait is over. Setting up lays out the
 * pictures first and then hands the countdown label to clock_, whose call-back leads to
 * updateHourBonusState, which switches between countdown and collect button. Collecting goes from
 * addCoinAnimation through a stored record and settlePendingBonus to a panel, and ends in
 * addCoinAnimationFinished. Two flags stop repeated presses: leaving_ once a machine is being
 * entered, collecting_ while the bonus panel waits for its answer.
 */
#include "game/lobby/HomeLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/WeakCallback.h"
#include "engine/core/Clock.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/lobby/SettingLayer.h"
#include "game/player/Game.h"
#include "game/player/NumberFormat.h"
#include "game/player/User.h"
#include "game/player/VantorConfig.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/ui/Click.h"
#include "game/ui/DesignSize.h"
#include "game/ui/MomentPanel.h"
#include "game/ui/Motion.h"
#include "game/ui/Navigation.h"
#include "game/ui/OfferWallNote.h"
#include "game/ui/ScreenParts.h"

using engine::HAlign;
using engine::Label;
using engine::Menu;
using engine::Point;
using engine::Sprite;

namespace {

constexpr float kEnterSlotSeconds = 0.8f;
constexpr int kDialogZ = 4;
// Beside the free-coins button, over the top of the first machine buttons.
constexpr engine::Point kOfferWallNotePosition{330, 556};
constexpr const char* kLobbyMusic = "GameHallMusic.mp3";
// Set once the first launch's welcome has been shown.
constexpr char kWelcomeShownKey[] = "welcomeShown";
// The welcome greets and goes: it answers itself after this long, or at the first touch.
constexpr float kWelcomeSeconds = 3.0f;

// A machine button: its tag, top-left corner, and the overlay images with their top-left corners.
struct MachineButton {
    // Tells the buttons apart, since they share one image and one handler; playSlot turns it into
    // a bet index, so the tags have to follow the order of the bets.
    int tag;
    Point at;
    std::vector<std::pair<const char*, Point>> overlay;
};

const std::vector<MachineButton>& machineButtons() {
    // Numbers are put together from digit pictures: button 904 shows a 1 at x 720 and a 0 at x
    // 746, and 907 adds a second 0, each 26 further right.
    static const std::vector<MachineButton> buttons = {
        {901, {110, 544}, {{"MatchButton@2x.png", {122, 482}}}},
        {902, {292, 544}, {{"betlabel1@2x.png", {342, 470}}}},
        {903, {488, 544}, {{"betlabel5@2x.png", {538, 470}}}},
        {904, {682, 544}, {{"betlabel1@2x.png", {720, 470}}, {"betlabel0@2x.png", {746, 470}}}},
        {905, {110, 326}, {{"betlabel2@2x.png", {150, 252}}, {"betlabel0@2x.png", {174, 250}}}},
        {906, {292, 326}, {{"betlabel5@2x.png", {334, 252}}, {"betlabel0@2x.png", {360, 252}}}},
        {907,
         {488, 326},
         {{"betlabel1@2x.png", {512, 252}},
          {"betlabel0@2x.png", {538, 252}},
          {"betlabel0@2x.png", {564, 252}}}},
        {908,
         {682, 326},
         {{"betlabel5@2x.png", {710, 252}},
          {"betlabel0@2x.png", {736, 252}},
          {"betlabel0@2x.png", {762, 252}}}},
    };
    return buttons;
}

User* player() { return Game::sharedGame()->getUser(); }

// Rounded down to whole seconds, so a stored time is never later than the moment it was taken.
int64_t nowSeconds() { return static_cast<int64_t>(std::floor(engine::wallClockSeconds())); }

// The bonus is taken (its time stored) in one commit with the coins held before it, then paid,
// then the record goes: a process stopped between any two commits pays it exactly once, when the
// next start settles what is missing.
constexpr char kPendingBonusKey[] = "pendingHourBonus";

constexpr int64_t kMostCoins = static_cast<int64_t>(User::kMaxCoins);

// The host's coin balance within the game's range, so the bonus's sums cannot overflow.
int64_t coinsInRange() {
    // A negative balance counts as 0 and one above the limit as the limit.
    return std::clamp<int64_t>(HostInventory::getCurrencyBalance(HostItem::kCoins), 0, kMostCoins);
}

}  // namespace

// Pays what a recorded bonus still lacks, then drops the record. The record is the coin balance
// from just before the bonus, so the gap between that balance plus the bonus and the coins held
// now is what is owed. Without a record nothing happens, which makes a repeated call harmless.
void HomeLayer::settlePendingBonus() {
    engine::KeyValueStore& store = engine::userDefaults();
    const std::string pending = store.getString(kPendingBonusKey);
    if (pending.empty()) return;
    char* end = nullptr;
    const long long before = std::strtoll(pending.c_str(), &end, 10);
    // The text must be a whole number from start to end: "abc" fails because no digit was read,
    // "12x" because something follows the digits. The range check then keeps the sum below small
    // enough to add safely.
    if (end != pending.c_str() && *end == '\0' && before >= 0 && before <= kMostCoins) {
        // What is missing of the bonus, and never more than the bonus: coins spent since the
        // record was made are not given back.
        const int64_t held = coinsInRange();
        // Were the bonus 1000 and the record 5000, holding 5000 would owe 1000, holding 5400 would
        // owe 600, and holding 6000 or more would owe nothing. Holding 4000 gives 2000 before the
        // clamp, which cuts it to 1000.
        const int64_t owed =
            std::clamp<int64_t>(before + kHourBonusCoins - held, 0, kHourBonusCoins);
        if (owed > 0) player()->winCoins(static_cast<double>(owed));
    } else {
        engine::log("lobby: the pending bonus record \"%s\" is unreadable; dropped",
                    pending.c_str());
    }
    // Removed after the payment, not before: if the process stops in between, the next settlement
    // finds the coins already held and owes 0. An unreadable record is removed here too, so it is
    // not met again.
    store.remove(kPendingBonusKey);
    if (!store.flush()) Game::storeNotWritten("the saved values");
}

engine::Scene* HomeLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (HomeLayer* layer = create()) scene->addChild(layer);
    return scene;
}

HomeLayer* HomeLayer::create() { return engine::createAutoreleased<HomeLayer>(); }

HomeLayer::~HomeLayer() {
    // Cuts the link in case something else still holds the clock; clock_ is null when init stopped
    // before making it.
    if (clock_) clock_->setCallback(nullptr);
}

bool HomeLayer::init() {
    if (!Layer::init()) return false;
    // The order matters: addBonusCorner makes the countdown label that the clock is given below,
    // and updateHourBonusState needs the clock as well as the corner's widgets.
    addBackground();
    addMachineButtons();
    addStatusBar();
    addBonusCorner();

    clock_ = Click::makeWithStyle(ClickStyleNormal, countdownLabel_, nullptr);
    // The call-back holds the lobby weakly: the lobby owns the clock.
    clock_->setCallback(engine::CallFunc::create(
        engine::weakCallback(this, [this] { updateHourBonusState(nullptr); })));
    // Sets the corner right at once, without waiting for the clock's first call-back.
    updateHourBonusState(nullptr);
    showWelcomeOnFirstLaunch();
    return true;
}

// --- layout ------------------------------------------------------------------------------------

void HomeLayer::addSprite(const char* file, Point topLeft, int zOrder) {
    Sprite* sprite = Sprite::create(file);
    ScreenParts::placeTopLeft(sprite, topLeft);
    addChild(sprite, zOrder);
}

// Without a selectedFile the button gets empty names for its other two images. The handler is
// bound weakly to the lobby. The menu is named after its image file, so buttons that share an
// image share a name and need a tag to be told apart.
Menu* HomeLayer::addButton(const char* file, const char* selectedFile,
                           void (HomeLayer::*handler)(engine::Ref*), Point topLeft, int zOrder) {
    Menu* menu = ScreenParts::imageButton(file, selectedFile ? selectedFile : "",
                                          selectedFile ? selectedFile : "",
                                          engine::weakCallback(this, handler), topLeft);
    menu->setName(file);
    addChild(menu, zOrder);
    return menu;
}

void HomeLayer::addBackground() {
    Sprite* background = Sprite::create("HomeBackground@2x.png");
    background->setPosition(480, 320);
    addChild(background, 0);
    Sprite* top = Sprite::create("HomeTopBorder@2x.png");
    // Anchored at its top centre, the border hangs from the upper edge of the screen whatever its
    // height; the bottom border stands on the lower edge in the same way.
    top->setAnchorPoint({0.5f, 1});
    top->setPosition(design::kWidth / 2, design::kHeight);
    addChild(top, 0);
    Sprite* bottom = Sprite::create("HomeBottomBorder@2x.png");
    bottom->setAnchorPoint({0.5f, 0});
    bottom->setPosition(480, 0);
    addChild(bottom, 0);
}

void HomeLayer::addMachineButtons() {
    for (const MachineButton& button : machineButtons()) {
        Menu* menu = addButton("slotmini@2x.png", nullptr, &HomeLayer::playSlot, button.at, 0);
        menu->setTag(button.tag);
        // playSlot reads the tag from the sender it is given, so the item inside the menu needs
        // the tag too.
        ScreenParts::itemOf(menu)->setTag(button.tag);
        for (const auto& [file, at] : button.overlay) addSprite(file, at);
    }
}

void HomeLayer::addStatusBar() {
    addSprite("Money@2x.png", {8, 632});
    addSprite("ExpBottom@2x.png", {434, 624});

    expBar_ = engine::ProgressTimer::create(Sprite::create("ExpProgressBar296@2x.png"));
    expBar_->setType(engine::ProgressType::Bar);
    // The midpoint at the left end and a change rate in x alone make the bar grow from left to
    // right at full height.
    expBar_->setMidpoint({0, 0});
    expBar_->setBarChangeRate({1, 0});
    expBar_->setPercentage(0);
    ScreenParts::placeTopLeft(expBar_, {434, 624});
    addChild(expBar_, 2);

    coinLabel_ = ScreenParts::label("0", 32, {255, 102});
    coinLabel_->setName("coins");
    ScreenParts::placeTopLeft(coinLabel_, {24, 652});
    addChild(coinLabel_, 2);

    addButton("BuyButton@2x.png", "BuyButtonGray@2x.png", &HomeLayer::buyButton, {230, 626});
    addSprite("LevelIcon@2x.png", {420, 638});

    levelLabel_ = ScreenParts::label("1", 32, {60, 39.6f});
    levelLabel_->setName("level");
    levelLabel_->setColor({255, 0, 0});
    ScreenParts::placeTopLeft(levelLabel_, {424, 620});
    addChild(levelLabel_, 3);

    expLabel_ = ScreenParts::label("0", 32, {174, 39.6f});
    expLabel_->setName("experience");
    ScreenParts::placeTopLeft(expLabel_, {514, 622});
    addChild(expLabel_, 2);

    addButton("freecoinsbutton2@2x.png", nullptr, &HomeLayer::freeCoinsBtnClicked, {20, 570}, 1);
    addButton("Setting.png", nullptr, &HomeLayer::settingButton, {888, 634});
    addButton("rankButton@2x.png", nullptr, &HomeLayer::rankingListButton, {794, 634});
}

void HomeLayer::addBonusCorner() {
    addSprite("BonusCoinWord.png", {790, 96});

    // Gifts and the social button are built hidden: the player cannot reach them.
    struct Hidden {
        const char* button{};
        const char* caption{};
        Point at;
        void (HomeLayer::*handler)(engine::Ref*){};
    };
    for (const Hidden& hidden :
         {Hidden{
              "CollectGiftsButton.png", "CollectGiftsWord.png", {416, 90}, &HomeLayer::collectGift},
          Hidden{"SendGiftsButton.png", "SendGiftsWord.png", {102, 94}, &HomeLayer::sendGift},
          Hidden{"Facebook.png", nullptr, {2, 92}, &HomeLayer::facebookButton}}) {
        // Hidden through the menu, while the caption, a separate child of the lobby, has to be
        // hidden on its own below.
        addButton(hidden.button, nullptr, hidden.handler, hidden.at)->setVisible(false);
        if (hidden.caption) {
            Sprite* caption = Sprite::create(hidden.caption);
            ScreenParts::placeTopLeft(caption, hidden.at);
            caption->setVisible(false);
            addChild(caption, 2);
        }
    }

    // The button and its word share this corner with the countdown and its border. All four are
    // built here and kept in members, because updateHourBonusState shows one pair and hides the
    // other.
    collectBonusMenu_ =
        addButton("CollectBonusButton@2x.png", nullptr, &HomeLayer::collectBonusButton, {768, 54});
    collectBonusWord_ = Sprite::create("CollectBonusWord@2x.png");
    ScreenParts::placeTopLeft(collectBonusWord_, {796, 50});
    addChild(collectBonusWord_, 2);

    countdownBorder_ = Sprite::create("BonusCountDownBorder.png");
    countdownBorder_->setScale(0.9f);
    ScreenParts::placeTopLeft(countdownBorder_, {770, 54});
    addChild(countdownBorder_, 2);

    countdownLabel_ = ScreenParts::label("00:00:00", 34, {225, 44});
    countdownLabel_->setName("countdown");
    ScreenParts::placeTopLeft(countdownLabel_, {752, 54});
    addChild(countdownLabel_, 2);
}

// --- scene callbacks -----------------------------------------------------------------------------

void HomeLayer::onEnter() {
    Layer::onEnter();
    // Done on entering and not in init, so that coins and experience gained on another screen show
    // when the player comes back.
    refreshStatusLabels();
    Game::sharedGame()->setCurHomeLayer(this);
    ResourcesManager::sharedResourcesManager()->playBackgroundMusic(kLobbyMusic, true);
    HostStore::easyJavaCall(HostAction::kShowBannerAds);
}

void HomeLayer::onExit() {
    Layer::onExit();
    // A newer lobby may already be registered (it enters before this one leaves).
    if (Game::sharedGame()->getCurHomeLayer() == this) Game::sharedGame()->setCurHomeLayer(nullptr);
    engine::audioEngine().stopBackgroundMusic();
    HostStore::easyJavaCall(HostAction::kHideBannerAds);
}

// --- buttons -------------------------------------------------------------------------------------

void HomeLayer::playSlot(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    // A press during the fade to the machine is dropped, so a second tap cannot open a second
    // machine.
    if (!item || leaving_) return;
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    const int tag = item->getTag();
    const bool tournament = tag == kTournamentTag;
    // Bet buttons count from the first bet tag: that tag gives index 0, the next one 1. The
    // tournament button has a fixed index of its own instead.
    const int betIndex = tournament ? kTournamentBetIndex : tag - kFirstBetTag;
    engine::Scene* slot =
        GameLayer::scene(kSlotId, betIndex, tournament ? GameModeMatch : GameModeNormal);
    if (!slot) {
        engine::log("lobby: machine %d could not be opened", kSlotId);
        return;
    }
    // Set only now that the scene exists: had it been set earlier, a machine that failed to open
    // would leave the lobby's machine buttons dead.
    leaving_ = true;
    engine::Director::shared().replaceScene(
        engine::TransitionFadeBL::create(kEnterSlotSeconds, slot));
    HostStore::easyJavaCall(HostAction::kSingleSlotEnter);
}

void HomeLayer::buyButton(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    navigation().openShop(0);
}

void HomeLayer::freeCoinsBtnClicked(engine::Ref*) {
    // An offer wall that has paid as often as it pays says when it pays again.
    if (const long long seconds = OfferWallNote::secondsUntilItPays(); seconds > 0) {
        ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
        OfferWallNote::show(this, seconds, kOfferWallNotePosition, kDialogZ);
        return;
    }
    navigation().openFreeCoins();
}

void HomeLayer::settingButton(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    // The lobby's menus are switched off before the dialog is added, so presses cannot reach the
    // buttons beneath it. If no dialog can be made they are switched on again, since nothing else
    // would do it.
    changeAllMenuState(false);
    SettingLayer* settings = SettingLayer::create();
    if (!settings) {
        changeAllMenuState(true);
        return;
    }
    settings->setHomeLayer(this);
    addChild(settings, kDialogZ);
}

void HomeLayer::rankingListButton(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    changeAllMenuState(false);
    // Follows the same pattern as settingButton: the overlay is given the lobby, and the menus
    // come back on at once when there is no overlay.
    engine::Node* waiting = navigation().makeLeaderboardOverlay(this);
    if (!waiting) {
        changeAllMenuState(true);
        return;
    }
    addChild(waiting, kDialogZ);
}

void HomeLayer::collectBonusButton(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    addCoinAnimation();
}

void HomeLayer::collectGift(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
}

void HomeLayer::sendGift(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
}

void HomeLayer::facebookButton(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
}

// --- the 3-hour bonus ----------------------------------------------------------------------------

void HomeLayer::updateHourBonusState(engine::Ref*) {
    // Works out from the stored time alone whether the bonus is ready, so it can be called at any
    // moment and gives the right state after a restart too.
    const double since = engine::wallClockSeconds() -
                         static_cast<double>(VantorConfig::sharedConfig()->getLastBonusTime());
    // Cut to whole seconds, so 59.9 seconds count as 59 and the wait does not end early.
    const double elapsed = std::trunc(since);
    const bool waiting = elapsed < static_cast<double>(kBonusReadySeconds);
    if (waiting) {
        // Ready and period are separate constants: the first decides whether to wait, the second
        // what the countdown starts from. With a period of 10800 seconds and 600 gone by, it
        // starts at 10200.
        clock_->startCountDown(
            static_cast<float>(static_cast<double>(kBonusPeriodSeconds) - elapsed));
    } else {
        clock_->endCountDown();
    }
    // Both pairs are driven by the same flag, so the corner shows either the countdown or the
    // button, not both.
    countdownLabel_->setVisible(waiting);
    countdownBorder_->setVisible(waiting);
    collectBonusWord_->setVisible(!waiting);
    collectBonusMenu_->setVisible(!waiting);
}

void HomeLayer::storeBonusTime() {
    VantorConfig::sharedConfig()->setLastBonusTime(nowSeconds());
    VantorConfig::sharedConfig()->saveState();
}

void HomeLayer::addCoinAnimation() {
    // One press pays once: further presses wait for the panel to be answered.
    if (collecting_) return;
    // Stays set until addCoinAnimationFinished clears it, which is when the panel is answered.
    collecting_ = true;

    ResourcesManager::sharedResourcesManager()->playEffect("SmallWin.wav");
    // Stored now as well: leaving the lobby (or the process ending) before the panel has been
    // answered must not leave the bonus ready to be paid again.
    engine::userDefaults().setString(kPendingBonusKey, std::to_string(coinsInRange()));
    // Has to run after the record is set, so that its save covers both, and before the payment.
    // Saving the time without a record could lose the bonus if the process stopped here.
    storeBonusTime();
    // Normally pays the full bonus, because the balance is still the one just recorded. Using the
    // same routine as the recovery keeps a single rule for what is owed.
    settlePendingBonus();
    // The coins are already paid, so the status bar shows the new balance while the panel is still
    // open.
    refreshStatusLabels();
    MomentPanel::Content bonus;
    bonus.name = "hourBonus";
    bonus.title = "3-HOUR BONUS";
    bonus.number = kHourBonusCoins;
    bonus.counts = true;
    bonus.prefix = "+";
    bonus.caption = "Come back in 3 hours for the next one";
    // The panel only announces the payment; its answer adds no coins, and the weak call-back does
    // nothing once the lobby is gone.
    showMoment(bonus, engine::weakCallback(this, [this] { addCoinAnimationFinished(nullptr); }));
}

void HomeLayer::showMoment(MomentPanel::Content content, std::function<void()> onAnswer) {
    content.format = [](double value) { return NumberFormat::grouped(value); };
    // Either source is enough: a panel may ask to stay still, as the welcome does, or the motion
    // setting may ask it of them all.
    content.reducedMotion = content.reducedMotion || motion::isReduced();
    if (MomentPanel* panel = MomentPanel::create(content, std::move(onAnswer)))
        addChild(panel, MomentPanel::kZOrder);
}

void HomeLayer::showWelcomeOnFirstLaunch() {
    engine::KeyValueStore& store = engine::userDefaults();
    // Either mark is enough to skip the welcome: the configuration's own launch flag or the key
    // written below.
    if (VantorConfig::sharedConfig()->getLaunchedBefore() || store.getBool(kWelcomeShownKey))
        return;
    // Written before the panel is shown, so a process that ends during the welcome does not greet
    // again at the next start.
    store.setBool(kWelcomeShownKey, true);
    store.flush();
    MomentPanel::Content welcome;
    welcome.name = "welcome";
    welcome.title = "WELCOME TO THE BURROW!";
    welcome.number = User::kStartCoins;
    // Still, so that it reads at a glance before it goes.
    welcome.reducedMotion = true;
    welcome.passThrough = true;
    welcome.answerAfter = kWelcomeSeconds;
    welcome.caption =
        "coins and " + std::to_string(User::kStartBoosters) + " of every booster to start with";
    ResourcesManager::sharedResourcesManager()->playEffect("FeatureAnnounce.wav");
    // No answer handler: nothing in the lobby waits for the welcome to go.
    showMoment(welcome, nullptr);
}

// The panel's answer passes nullptr, so there is then no label to remove. The coins were paid
// earlier; what remains is to restart the wait and allow collecting again.
void HomeLayer::addCoinAnimationFinished(engine::Node* label) {
    if (label) label->removeFromParent();
    ResourcesManager::sharedResourcesManager()->playEffect("getcoin.wav");
    // Stored a second time, so the full wait counts from the answer and not from the press.
    storeBonusTime();
    collecting_ = false;
    // Runs after the new time is stored, so it finds the bonus waiting and swaps the collect
    // button for the countdown.
    updateHourBonusState(nullptr);
}

// --- read-outs -----------------------------------------------------------------------------------

void HomeLayer::refreshStatusLabels() {
    User* user = player();
    NumberFormat::setFitted(coinLabel_, user->getUserCoins());
    setLevel(user->getUserLevel(), static_cast<float>(user->curLevelExp()),
             static_cast<float>(user->curLevelTotalExp()));
}

void HomeLayer::setLevel(int level, float levelExp, float levelWidth) {
    // With 50 of 200 points the bar stands at 25 percent. A level width of 0 or less gives an
    // empty bar and avoids dividing by zero.
    const float percent = levelExp == 0 || levelWidth <= 0 ? 0.0f : levelExp * 100 / levelWidth;
    expBar_->setPercentage(percent);
    NumberFormat::setFitted(levelLabel_, level);
    // The label shows the player's experience from getUserExp, while the bar shows the progress
    // passed in for the current level.
    NumberFormat::setFitted(expLabel_, player()->getUserExp());
}

void HomeLayer::changeAllMenuState(bool enabled) {
    // Looks at direct children only, so menus inside a dialog added to the lobby keep working
    // while the lobby's own are off. Visibility is left alone: the hidden gift buttons stay hidden
    // when the menus are enabled again.
    for (const auto& child : getChildren()) {
        if (auto* menu = dynamic_cast<Menu*>(child.get())) menu->setEnabled(enabled);
    }
}
