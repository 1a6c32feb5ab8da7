// Reelvane: configuration from the machine's data, lines and bets, and line evaluation.

#include "game/slot/Reelvane.h"

#include <cstdio>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/player/GameUtility.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/LineResult.h"
#include "game/slot/Reel.h"
#include "game/slot/SlotData.h"
#include "game/spin/BetChoice.h"
#include "game/spin/Paylines.h"
#include "game/ui/DesignSize.h"

namespace {

constexpr float kDesignWidth = design::kWidth;
constexpr float kDesignHeight = design::kHeight;
constexpr float kForegroundY = 137;
constexpr float kBackdropOffsetX = 3;
constexpr int kMatchRulesSlotId = 0;
constexpr const char* kNormalBets[] = {"1", "5", "10", "20", "50", "100", "500"};
constexpr int kNormalBetCount = static_cast<int>(std::size(kNormalBets));

// The entries are text, which betValue turns into numbers.
engine::Array* normalBetArray() {
    engine::Array* bets = engine::Array::create();
    for (const char* bet : kNormalBets) bets->addObject(engine::String::create(bet));
    return bets;
}

/// A bet entry read as a real and truncated to an integer.
int betValue(const engine::Array* bets, int index) {
    if (!bets || index < 0) return 0;
    engine::Ref* entry = bets->objectAtIndex(static_cast<size_t>(index));
    if (auto* text = dynamic_cast<engine::String*>(entry))
        return static_cast<int>(text->doubleValue());
    if (auto* number = dynamic_cast<engine::Integer*>(entry)) return number->intValue();
    return 0;
}

/// The symbols the machine's sprite sheet has a frame for.
spin::SymbolArt symbolArt(const engine::Dictionary* meta) {
    // Without a prefix the names are plain numbers, such as 7.png.
    const engine::String* prefix = meta ? meta->valueForKey("FilePrefix") : nullptr;
    std::string name = prefix ? prefix->text() : std::string();
    // The prefix is captured by value, but the cache is asked at each call, so the machine's
    // frames must be loaded before the check that uses this.
    return [name](int symbol) {
        return engine::SpriteFrameCache::shared().hasSpriteFrame(name + std::to_string(symbol) +
                                                                 ".png");
    };
}

std::string formatted(const char* format, const char* prefix) {
    char text[128];
    std::snprintf(text, sizeof text, format, prefix);
    return text;
}

}  // namespace

Reelvane* Reelvane::makeWithLayer(GameLayer* layer, int slotId) {
    return engine::autoreleased(engine::create<Reelvane>(&Reelvane::initWithLayer, layer, slotId));
}

Reelvane::Reelvane() {
    // The reels' anticipation follows the spin's events: the reel before it starts the glow and
    // the rising sound, each later stop takes its reel's glow away, the last ends it.
    cycle_.addListener([this](spin::SpinEvent event, int64_t value) {
        // For this event the value is the index of the stopped reel. layer_ is read when the event
        // comes, not at construction, because initWithLayer sets it later.
        if (event == spin::SpinEvent::ReelStopped)
            anticipation_.reelStopped(static_cast<int>(value), layer_);
    });
}

Reelvane::~Reelvane() = default;

// Checks the data first, then takes over the rules, builds the backdrop and reels, and settles
// lines and bet last. In a match the rules, strips, bonus data and bets come from the entry for
// kMatchRulesSlotId, while the art, theme and free spins stay the machine's own.
bool Reelvane::initWithLayer(GameLayer* layer, int slotId) {
    if (!layer) return false;
    ResourcesManager* resources = ResourcesManager::sharedResourcesManager();
    bool tournament = layer->getGameMode() == GameModeMatch;

    // The data is checked before anything else is loaded or built, so a machine that cannot be
    // played leaves nothing behind but its sprite frames (the art the check looks for).
    engine::Dictionary* meta = resources->getSlotMetaData(slotId);
    if (meta) resources->loadSpriteFramesCacheWithSlotID(slotId);
    const spin::SymbolArt art = symbolArt(meta);
    spin::MachineData data;
    if (!SlotData::checkMachine(meta, SlotData::machineFileName(slotId), !tournament, &data, art))
        return false;
    // The code below reads meta and source without null checks; it counts on checkMachine, and on
    // checkMatch in a match, to turn down missing data.
    engine::Dictionary* source = meta;
    if (tournament) {
        source = resources->getSlotMetaData(kMatchRulesSlotId);
        spin::MachineData match;
        if (!SlotData::checkMatch(source, SlotData::kMatchFileName, &match, art)) return false;
        // The free spins always come from the machine's own data.
        match.rules.freeSpin3 = data.rules.freeSpin3;
        match.rules.freeSpin4 = data.rules.freeSpin4;
        match.rules.freeSpin5 = data.rules.freeSpin5;
        data.rules = match.rules;
    }
    rules_ = data.rules;

    setSlotId(slotId);
    resources->loadSoundResourcesWithSlotID(slotId);
    // Comes before buildBackdrop and buildReels, which form their file and frame names from this
    // prefix.
    setReelvaneType(meta->get<engine::String>("FilePrefix"));

    setLayer(layer);
    setReels(engine::Array::create());
    setMetaData(meta);

    setBonusGameData(source->get<engine::Dictionary>("BonusGame"));
    setReelsData(source->get<engine::Dictionary>("REELS"));
    setPayTable(source->get<engine::Dictionary>("PAYTABLE"));
    // Replaces the table setPayTable has just read from the dictionary with the one from the
    // checked rules, so this line must stay after that call.
    evaluationTable_ = rules_.payTable;
    setLines(rules_.lines);
    setBetArray(source->get<engine::Array>("bet"));

    theme_ = data.theme;

    // Both builders need the layer and prefix set above; buildReels also needs reels_, reelsData_
    // and the theme's reel length.
    buildBackdrop();
    buildReels();

    betIndex_ = 0;
    setCurBetLinesCount(1);
    setBoosterEnable(false);
    flow_.setFreeSpinsLeft(0);
    saves_.reset();

    if (tournament) {
        // A match keeps the bets from its data and picks its index from how many there are.
        betIndex_ = spin::matchBetIndex(static_cast<int>(betArray_->count()));
    } else {
        // Outside a match the fixed bets replace those of the data, and the layer supplies the
        // index: 0 is a bet of 1, 3 is 20 and 6 is 500.
        setBetArray(normalBetArray());
        betIndex_ = layer->getBetIndex();
        if (betIndex_ < 0 || betIndex_ >= kNormalBetCount) {
            engine::log("slot: bet index %d is not one of the %d bets; the first is used",
                        betIndex_, kNormalBetCount);
            betIndex_ = 0;
        }
    }
    // Play opens with the full line count, replacing the 1 set above.
    setCurBetLinesCount(lines_);
    setLinesActionArray(engine::Array::create());
    // The index is settled by now in both modes, and bet_ has to match it.
    setBet(betValue(betArray_.get(), betIndex_));
    initAnimation();
    if (tournament) matchModeInit();
    return true;
}

// The symbol sprites are added without a z-order, between the backdrop at -1 and the foreground at
// 1, so the foreground covers them where they overlap.
void Reelvane::buildBackdrop() {
    const char* prefix = reelvaneType_->getCString();
    std::string background = formatted("ThemeBackground%s@2x.png", prefix);
    std::string foreground = formatted("ThemeForegound%s@2x.png", prefix);
    std::string bottom = formatted("%sbottom.png", prefix);

    engine::Sprite* back =
        engine::Sprite::create(GameUtility::slotFilePath(background.c_str(), slotId_));
    back->setPosition(kDesignWidth / 2, kDesignHeight / 2);
    layer_->addChild(back, -1);
    engine::Sprite* front =
        engine::Sprite::create(GameUtility::slotFilePath(foreground.c_str(), slotId_));
    front->setPosition(kDesignWidth / 2, kForegroundY);
    layer_->addChild(front, 1);
    engine::Sprite* reelArea = engine::Sprite::createWithSpriteFrameName(bottom);
    reelArea->setPosition(kDesignWidth / 2 + kBackdropOffsetX, kDesignHeight / 2);
    layer_->addChild(reelArea, -1);
}

// Each column is three symbols longer than the one before, which makes the reels stop in turn: 3 *
// 140 = 420 of extra travel is about 9 steps of 48, or roughly a quarter of a second.
void Reelvane::buildReels() {
    for (int i = 0; i < kReels; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "reel%d", i + 1);
        engine::Array* strip = reelsData_->get<engine::Array>(key);
        Reel* reel = Reel::makeWithLayer(layer_, kFirstReelX + kReelPitch * static_cast<float>(i),
                                         theme_.reelLength + 3 * i, this, strip);
        if (reel) reels_->addObject(reel);
    }
}

void Reelvane::initAnimation() {
    if (!layer_) return;
    SlotScreenFactory& screen = SlotScreenFactory::current();
    winCoinsAnimation_ = screen.makeCoinShowerAnimation(layer_);
    bigWinAnimation_ = screen.makeBigWinAnimation(layer_);
    // The coin shower is optional, and its set-up is skipped without one. The big win animation is
    // kept but not added to the layer here.
    if (winCoinsAnimation_) {
        winCoinsAnimation_->setPosition(-10, -10);
        layer_->addChild(winCoinsAnimation_.get(), -1);
        winCoinsAnimation_->setEndLineY(160);
        winCoinsAnimation_->setStartPoint(engine::Point(480, 160));
        winCoinsAnimation_->setRallyPoint(engine::Point(110, 600));
    }
}

// Keeps the dictionary and the parsed table in step; lines are evaluated with the parsed one.
void Reelvane::setPayTable(engine::Dictionary* table) {
    payTable_ = table;
    evaluationTable_ = PayTable::fromDictionary(table);
}

// Returns the line count now in force, whether it moved on or a running feature held it, so a
// caller can use the result either way.
int Reelvane::nextLineId() {
    // Owed free spins pay at the lines and bet that won them.
    if (isFeatureRunning()) return curBetLinesCount_;
    curBetLinesCount_ = spin::nextLineCount(curBetLinesCount_, lines_);
    return curBetLinesCount_;
}

int Reelvane::nextBet() {
    if (isFeatureRunning()) return bet_;
    // A missing bet array counts as 0 entries, and betValue then gives a bet of 0.
    int count = betArray_ ? static_cast<int>(betArray_->count()) : 0;
    betIndex_ = spin::nextBetIndex(betIndex_, count);
    bet_ = betValue(betArray_.get(), betIndex_);
    return bet_;
}

// Takes the full line count and the index chosen by spin::maxBetIndex, then reads bet_ again so
// that it matches betIndex_. While a feature runs nothing changes.
void Reelvane::setMaxBet() {
    if (isFeatureRunning()) return;
    curBetLinesCount_ = lines_;
    betIndex_ = spin::maxBetIndex(betArray_ ? static_cast<int>(betArray_->count()) : 0);
    bet_ = betValue(betArray_.get(), betIndex_);
}

void Reelvane::getLineArrayFromSpinResultWithLineId(int lineId, int* out) const {
    if (out) readLineSymbols(spinResultMatrix_, lineId, out);
}

// Evaluates the line's symbols, then collects the sprites the line passes through, reel 1 first.
// The sprites fit the symbols only when the reels are at rest, since a column's sprites 0, 1 and 2
// stand for the three rows only after a stop.
LineResult* Reelvane::processingLine(int* symbols, int lineId) {
    LineResult* result =
        LineResult::makeWithOutcome(evaluateLine(symbols, evaluationTable_), lineId);
    engine::Array* sprites = result->getSymbolSpriteArray();
    // Without reels the line is still evaluated, but its sprite array stays empty.
    for (int reel = 0; reel < kReels && reels_; ++reel) {
        auto* column = reels_->at<Reel>(static_cast<size_t>(reel));
        int position = paylinePosition(lineId, reel);
        // Columns run bottom to top while positions count from the top: position 1 is sprite 3 - 1
        // = 2 and position 3 is sprite 0. A position of 0 adds no sprite, so the array can hold
        // fewer than five.
        engine::Ref* sprite =
            column && position > 0
                ? column->getSymbolArray()->objectAtIndex(static_cast<size_t>(3 - position))
                : nullptr;
        if (sprite) sprites->addObject(sprite);
    }
    result->setSymbolType(symbols);
    return result;
}

// Looks the pay up in the table processingLine evaluates with, so both follow a change made by
// setPayTable.
float Reelvane::getWinCoinsWithSymbolID(int symbol, int run) const {
    return static_cast<float>(evaluationTable_.pay(symbol, run));
}
