/*
 * Scrolls one column of symbol sprites down the slot layer and brings it to rest on a stop chosen
 * beforehand. setOutcome writes the stop's symbols into sprites near the top of the column, spin
 * resumes the paused timer, and update moves the column until the sprite for the middle row passes
 * the stop line. Then update pauses the timer, starts the bounce, trims the column to its top four
 * sprites, adds new fillers and reports to the Reelvane. setOutcome must come before spin: without
 * it the column would show fillers while nextResultIndex_ still names the previous stop.
 */
#include "game/slot/Reel.h"

#include <cstdio>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/spin/StopDrawing.h"

namespace {

// Marks the bounce so that spin can find it on a sprite and end it without touching other actions.
constexpr int kBounceTag = 0x7EE1;
// After a stop the kept sprites 0, 1, 2 rest in the bottom, middle and top rows, 3 just above.
constexpr int kKeptSprites = 4;
constexpr float kRowPitch = kRowCentreY[0] - kRowCentreY[1];
constexpr float kBottomRowY = 210;

engine::Scheduler& scheduler() { return engine::Director::shared().getScheduler(); }

}  // namespace

Reel* Reel::makeWithLayer(GameLayer* layer, float x, int columnLength, Reelvane* reelvane,
                          engine::Array* strip) {
    return engine::autoreleased(
        engine::create<Reel>(&Reel::initWithLayer, layer, x, columnLength, reelvane, strip));
}

// The timer must not outlive the reel; if unscheduleUpdate has already run, this call does
// nothing.
Reel::~Reel() { unscheduleUpdate(); }

bool Reel::initWithLayer(GameLayer* layer, float x, int columnLength, Reelvane* reelvane,
                         engine::Array* strip) {
    // The machine's data is checked before any reel is built (SlotData); these guard the
    // arithmetic below against a caller that skipped the check.
    if (!layer || !strip || strip->count() < 2 || columnLength < 8) return false;
    // A length of at least 8 keeps the coming stop's sprites clear of the four left from the last
    // stop: with 8, setOutcome writes sprites 4, 5 and 6, while 0 to 3 may still be in view.
    setLayer(layer);
    setSymbolArray(engine::Array::create());
    moveStep_ = kMoveStep;
    columnLength_ = columnLength;
    spacing_ = 0;
    x_ = x;
    state_ = 1;
    bounceDistance_ = kBounceDistance;
    symbolSize_ = engine::Size(kSymbolSize, kSymbolSize);
    stopY_ = kStopY;
    bounceDuration_ = kBounceDuration;
    setReelvane(reelvane);
    indexOfResult_ = -1;
    setReelDataArray(strip);
    stripLength_ = static_cast<int>(strip->count());
    // Needs the layer, Reelvane, strip length, sizes and x set above.
    createSymbolArray();
    // The timer starts paused, so the column stands still until spin resumes it.
    scheduler().schedule(this, &Reel::update, kUpdateInterval, true);
    scheduled_ = true;
    return true;
}

// Adding n after the first remainder brings negative indices into range, because C++ keeps the
// sign: with 30 entries, -1 becomes -1 + 30 = 29, the last entry. setOutcome relies on this when
// the stop is 0 and it asks for the entry before it.
int Reel::symbolAt(int index) const {
    int n = stripLength_;
    int wrapped = ((index % n) + n) % n;
    engine::Ref* entry = reelDataArray_->objectAtIndex(static_cast<size_t>(wrapped));
    if (auto* text = dynamic_cast<engine::String*>(entry)) return text->intValue();
    if (auto* number = dynamic_cast<engine::Integer*>(entry)) return number->intValue();
    return 0;
}

int Reel::randomStripSymbol() {
    // A filler decides nothing: it comes from the cosmetic stream.
    return symbolAt(static_cast<int>(
        spin::uniformBelow(engine::randomSource(), static_cast<uint32_t>(stripLength_))));
}

std::string Reel::frameName(int symbol) const {
    const char* prefix =
        reelvane_ && reelvane_->getReelvaneType() ? reelvane_->getReelvaneType()->getCString() : "";
    char frame[96];
    std::snprintf(frame, sizeof frame, "%s%d.png", prefix, symbol);
    return frame;
}

engine::Sprite* Reel::makeSymbolSprite(int symbol, float y) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName(symbol));
    sprite->setPosition(x_, y);
    layer_->addChild(sprite);
    return sprite;
}

// Sprite i starts at stopY_ + 140 * i - 280, so sprite 2 is in the middle row at first; after a
// stop it is sprite 1.
void Reel::createSymbolArray() {
    float pitch = symbolSize_.width / 2 + spacing_;
    for (int i = 0; i < columnLength_; ++i) {
        float y = pitch * static_cast<float>(i) + static_cast<float>(stopY_) -
                  (symbolSize_.width + spacing_);
        symbolArray_->addObject(makeSymbolSprite(randomStripSymbol(), y));
    }
}

// The strip reads downwards on the screen: for stop 10 the bottom row shows entry 11, the middle
// 10 and the top 9. In a column of 20 these go to sprites 16, 17 and 18.
void Reel::setOutcome(int stop, int extraSymbols) {
    nextResultIndex_ = ((stop % stripLength_) + stripLength_) % stripLength_;
    // Lengthen first: the outcome's sprites are counted from the final top of the column, and the
    // sprites extendColumn copies must still be fillers.
    extendColumn(extraSymbols);
    // Sprites N - 4, N - 3 and N - 2 come to rest in the bottom, middle and top rows.
    const int length = getSpinLength();
    const int rows[] = {nextResultIndex_ + 1, nextResultIndex_, nextResultIndex_ - 1};
    for (int k = 0; k < 3; ++k) {
        const int index = length - 4 + k;
        auto* sprite = symbolArray_->at<engine::Sprite>(static_cast<size_t>(index));
        if (sprite)
            sprite->setDisplayFrame(
                engine::SpriteFrameCache::shared().spriteFrameByName(frameName(symbolAt(rows[k]))));
    }
}

void Reel::extendColumn(int extraSymbols) {
    const int fillers = columnLength_ - kKeptSprites;
    // A spin is lengthened once at most: extraSymbols_ stays above 0 until recreateSymbolArray
    // clears it, and further calls return here.
    if (extraSymbols <= 0 || extraSymbols_ > 0 || fillers <= 0) return;
    auto* top = symbolArray_->at<engine::Node>(symbolArray_->count() - 1);
    float y = top ? top->getPositionY() : 0;
    const float pitch = symbolSize_.width / 2 + spacing_;
    extraSymbols_ = extraSymbols;
    for (int i = columnLength_; i < getSpinLength(); ++i) {
        // The column's own fillers come round again (sprites 4 ... L - 1 hold no outcome yet): the
        // longer spin draws nothing and shows nothing new.
        const int source = kKeptSprites + (i - kKeptSprites) % fillers;
        // With 20 sprites there are 16 fillers: i = 20 copies sprite 4, i = 35 copies sprite 19
        // and i = 36 copies sprite 4 again.
        auto* filler = symbolArray_->at<engine::Sprite>(static_cast<size_t>(source));
        y += pitch;
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(
            filler ? filler->frameName() : frameName(symbolAt(0)));
        sprite->setPosition(x_, y);
        layer_->addChild(sprite);
        symbolArray_->addObject(sprite);
    }
}

void Reel::recreateSymbolArray() {
    engine::Array* old = symbolArray_.get();
    engine::RefPtr<engine::Array> keep(old);
    engine::Array* next = engine::Array::create();
    // Read the length before extraSymbols_ is cleared; afterwards getSpinLength gives the normal
    // length, and a lengthened spin would keep the wrong four sprites.
    const int length = getSpinLength();
    extraSymbols_ = 0;
    // The order must be kept: Reelvane::processingLine finds a row's sprite by its index.
    for (int i = length - kKeptSprites; i < length; ++i) {
        next->addObject(old->objectAtIndex(static_cast<size_t>(i)));
    }
    for (int i = 0; i < length - kKeptSprites; ++i) {
        auto* sprite = old->at<engine::Node>(static_cast<size_t>(i));
        if (sprite) sprite->removeFromParentAndCleanup(true);
    }
    setSymbolArray(next);

    float pitch = symbolSize_.width / 2 + spacing_;
    for (int i = kKeptSprites; i < columnLength_; ++i) {
        float y = symbolSize_.width / 2 + pitch * static_cast<float>(i);
        symbolArray_->addObject(makeSymbolSprite(randomStripSymbol(), y));
    }
}

bool Reel::isSpinning() const {
    return scheduled_ && !scheduler().isTargetPaused(const_cast<Reel*>(this));
}

void Reel::spin() {
    // state_ is 0 only before initWithLayer, and scheduled_ is false again once the reel has been
    // shut down.
    if (state_ == 0 || !scheduled_) return;
    // indexOfResult_ is negative until the first stop, when no bounce can have run yet.
    if (!isSpinning() && indexOfResult_ >= 0) {
        // A bounce still running would keep setting its sprites' positions while the column
        // scrolls and leave them out of line: finish it at once.
        for (int j = 0; j < kKeptSprites; ++j) {
            auto* sprite = symbolArray_->at<engine::Node>(static_cast<size_t>(j));
            if (!sprite || !sprite->getActionByTag(kBounceTag)) continue;
            sprite->stopActionByTag(kBounceTag);
            // Stopping the action leaves the sprite wherever the bounce had taken it, so it is put
            // back in its row.
            sprite->setPositionY(kBottomRowY + kRowPitch * static_cast<float>(j));
        }
    }
    state_ = 1;
    scheduler().resumeTarget(this);
}

void Reel::stopNow() {
    // The column always reaches its stop within its own length of steps.
    engine::RefPtr<Reel> self(this);
    // A column of 8 gives 8 * 280 / 48 + 2 = 48 steps at most; the loop ends sooner, once update
    // pauses the timer and isSpinning turns false.
    const int limit = getSpinLength() * static_cast<int>(kSymbolSize) / kMoveStep + 2;
    for (int step = 0; step < limit && isSpinning(); ++step) update(kUpdateInterval);
}

void Reel::pauseUpdate() { scheduler().pauseTarget(this); }

void Reel::unscheduleUpdate() {
    if (!scheduled_) return;
    scheduler().unscheduleAllForTarget(this);
    scheduled_ = false;
}

// The two moves add up to depth: for 20 the sprites go down 40 and then up 60, ending 20 higher,
// which cancels the overshoot of the last step.
void Reel::bounce(float depth) {
    for (const engine::RefPtr<engine::Ref>& object : *symbolArray_) {
        auto* sprite = dynamic_cast<engine::Node*>(object.get());
        if (!sprite) continue;
        auto* sequence = engine::Sequence::create(
            engine::MoveBy::create(bounceDuration_,
                                   engine::Point(0, depth - static_cast<float>(bounceDistance_))),
            engine::MoveBy::create(bounceDuration_,
                                   engine::Point(0, static_cast<float>(bounceDistance_))));
        sequence->setTag(kBounceTag);
        sprite->runAction(sequence);
    }
}

void Reel::update(float) {
    for (const engine::RefPtr<engine::Ref>& object : *symbolArray_) {
        auto* sprite = dynamic_cast<engine::Node*>(object.get());
        if (sprite) sprite->setPositionY(sprite->getPositionY() - static_cast<float>(moveStep_));
    }
    auto* coming = symbolArray_->at<engine::Node>(static_cast<size_t>(getSpinLength() - 3));
    if (!coming || coming->getPositionY() >= static_cast<float>(stopY_)) return;

    // Pause before the report: if it came afterwards, a spin started from within the call-back
    // would be halted again.
    pauseUpdate();
    int d = static_cast<int>(static_cast<float>(stopY_) - coming->getPositionY());
    // The bounce starts before the column is rebuilt, so the four kept sprites get it and the new
    // fillers do not.
    bounce(static_cast<float>(d));
    // The stop and the rebuilt column are both in place before the Reelvane is told.
    indexOfResult_ = nextResultIndex_;
    recreateSymbolArray();
    // Keep this reel alive through the model's call-back: leaving the machine drops the reels.
    engine::RefPtr<Reel> self(this);
    if (reelvane_) reelvane_->reelSpinEndCallback();
    state_ = 1;
}
