// Reelvane: the presentation of a spin's wins. The winning lines blink, then each is shown in turn
// with its run pulsing (or its wilds animating), or the scatter or bonus symbols animate and the
// machine moves on to free spins or the bonus game. Every step is an engine action on the slot
// layer or on the symbol sprites, so the next spin, which stops the layer's actions, cuts it short.

#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/player/GameUtility.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/LineResult.h"
#include "game/slot/Reelvane.h"
#include "game/ui/Navigation.h"

namespace {

// Used both for the wait before the lines come on and for the time they stay on, so one blink
// takes 2 s and the normal two take 4 s.
constexpr float kBlinkStep = 1.0f;
constexpr int kBlinks = 2;
constexpr float kBonusEffectDelay = 0.8f;
constexpr float kFeatureDelay = 1.0f;
constexpr float kPulseScale = 1.2f;
constexpr float kPulseHalf = 0.25f;
constexpr unsigned kPulses = 3;
constexpr float kPulseRest = 0.5f;
constexpr float kWildRest = 0.5f;
// Applies to a wild that closes the run, whose rest is also the pause before the next line is
// shown.
constexpr float kLastWildRest = 1.0f;
constexpr char kNormalLineSound[] = "NormalLine.wav";
constexpr char kFeatureSound[] = "BigWin.wav";

using Actions = std::vector<engine::FiniteTimeAction*>;

/// The symbol animation "<prefix><kind>1.png" ... played once.
engine::Animate* symbolAnimation(const engine::String* prefix, const char* kind, int frames,
                                 float frameTime) {
    // Without a prefix the name is the kind alone.
    const std::string name = std::string(prefix ? prefix->getCString() : "") + kind;
    return engine::Animate::create(
        GameUtility::createAnimationWithFrameName(name.c_str(), frames, frameTime));
}

}  // namespace

// Picks one of three courses from the feature the flow holds: bonus game, free spins, or the
// winning lines one by one. The state changes before the checks, so the machine counts as showing
// a result even when there is nothing to present.
void Reelvane::showSpinResult(engine::Array* lines) {
    moveTo(ReelvaneStateShowResult);
    if (!layer_ || !lines) return;
    SpinResult* result = getSpinResultData();
    // B: twice in a row, a second's wait, every winning line on, a second's wait, all off.
    auto blink = [this, lines] {
        // The list travels as the callbacks' object; the off step ignores it and hides every line.
        Actions steps;
        // Turbo blinks the lines once.
        for (int i = 0; i < (turbo_ ? 1 : kBlinks); ++i) {
            steps.push_back(engine::DelayTime::create(kBlinkStep));
            steps.push_back(engine::CallFuncO::create(this, &Reelvane::showLinesOnFunc, lines));
            steps.push_back(engine::DelayTime::create(kBlinkStep));
            steps.push_back(engine::CallFuncO::create(this, &Reelvane::showLinesOffFunc, lines));
        }
        return engine::Sequence::createWithActions(steps);
    };

    // Tested before free spins because a spin can win both: the bonus game is then played first,
    // and resumeAfterBonusGame presents the scatters afterwards.
    if (spin::playsBonusGame(flow_.feature())) {
        SlotController* ui = controller();
        // This line is visible at once, ahead of the first blink, and goes out with the others at
        // the first off step 2 s later.
        ui->setLineHidden(false, result->getMaxBonusCountLineId());
        ui->spinOnSetBottomButtons(false);
        // The animation's whole length plus one second, so the scene does not change while the
        // symbols still move: 10 frames of 0.1 s would give 2 s.
        const float wait = theme_.bonusFrameTime * static_cast<float>(theme_.bonusFrame) + 1;
        // Two tracks run side by side: the sound comes 0.8 s in, while the lines blink. The second
        // track blinks even for an empty list, so the bonus symbols start after 4 s, or 2 s in
        // turbo.
        layer_->runAction(engine::Spawn::create(
            engine::Sequence::create(
                engine::DelayTime::create(kBonusEffectDelay),
                engine::CallFuncO::create(this, &Reelvane::playEffectBlockFunc, nullptr)),
            engine::Sequence::create(
                blink(), engine::CallFuncO::create(this, &Reelvane::bonusBlockFunc, nullptr),
                engine::DelayTime::create(wait),
                engine::CallFuncO::create(this, &Reelvane::enterBonusGameFunc, nullptr))));
        return;
    }
    if (flow_.feature() == spin::SpinFeature::FreeSpins) {
        // Scatters without a winning line skip the blinks, which would only be an empty wait.
        presentScatters(lines->empty() ? nullptr : blink());
        return;
    }
    // With no feature and no lines nothing is scheduled, so no callback from here ends the spin.
    if (lines->empty()) return;
    // Playback starts at index 0, so the array has to be empty before this loop fills it; the end
    // of the last line and matchModeExit both clear it.
    for (const engine::RefPtr<engine::Ref>& line : *lines) {
        linesActionArray_->addObject(
            engine::CallFuncO::create(this, &Reelvane::normalLineBlockFunc, line.get()));
    }
    lineActionIndex_ = 0;
    // Only the first line's action is started here. Each line's end callback starts the next one,
    // so the lines never overlap.
    layer_->runAction(
        engine::Sequence::create(blink(), linesActionArray_->at<engine::FiniteTimeAction>(0)));
}

// Serves both a spin that won free spins alone and the return from a bonus game, which passes no
// blink. The symbols animate after a one-second pause, and free spins are entered once their
// animation and a further second have passed.
void Reelvane::presentScatters(engine::FiniteTimeAction* blink) {
    if (!layer_) return;
    const float wait = theme_.scatterFrameTime * static_cast<float>(theme_.scatterFrame) + 1;
    Actions steps;
    if (blink) steps.push_back(blink);
    steps.push_back(engine::DelayTime::create(kFeatureDelay));
    steps.push_back(engine::CallFuncO::create(this, &Reelvane::scatterBlockFunc, nullptr));
    steps.push_back(engine::DelayTime::create(wait));
    steps.push_back(engine::CallFuncO::create(this, &Reelvane::enterScatterGameFunc, nullptr));
    layer_->runAction(engine::Sequence::createWithActions(steps));
}

void Reelvane::showLinesOnFunc(engine::Ref* lines) {
    auto* results = dynamic_cast<engine::Array*>(lines);
    if (!results) return;
    SlotController* ui = controller();
    for (const engine::RefPtr<engine::Ref>& object : *results) {
        if (auto* line = dynamic_cast<LineResult*>(object.get()))
            ui->setLineHidden(false, line->getLineId());
    }
}

void Reelvane::showLinesOffFunc(engine::Ref*) { controller()->setAllLineHidden(); }

// Presents one line: starts an action on each symbol sprite of the run and hands the end callback
// to the last one. An object that is not a line result returns early and schedules no end.
void Reelvane::normalLineBlockFunc(engine::Ref* lineResult) {
    auto* line = dynamic_cast<LineResult*>(lineResult);
    if (!line) return;
    engine::Array* sprites = line->getSymbolSpriteArray();
    const int run = line->getSymbolCount();
    bool plain = true;
    // The whole run is checked beforehand because the sound is decided at its first symbol: a wild
    // in third place must already silence the plain line sound, as each wild plays its own.
    for (int i = 0; i < run; ++i) plain = plain && line->getSymbolTypeAt(i) != kWildSymbol;

    bool soundPlayed = false;
    bool endScheduled = false;
    for (int i = 0; i < run; ++i) {
        auto* sprite = sprites ? sprites->at<engine::Sprite>(static_cast<size_t>(i)) : nullptr;
        if (!sprite) continue;
        // Stays false when the run is empty or its last sprite is missing, since a missing sprite
        // is skipped above; the fallback after the loop relies on this.
        endScheduled = endScheduled || i == run - 1;
        const bool last = i == run - 1;
        // The end of the last symbol's actions moves on to the next line; it carries the line it
        // belongs to, so an end left over from an interrupted presentation is recognised.
        engine::FiniteTimeAction* end =
            last ? engine::CallFuncO::create(this, &Reelvane::normalLineActionEndCallbackFunc, line)
                 : nullptr;
        if (line->getSymbolTypeAt(i) == kWildSymbol) {
            sprite->runAction(engine::Sequence::create(
                symbolAnimation(reelvaneType_.get(), "Wild", theme_.wildFrame,
                                theme_.wildFrameTime),
                engine::DelayTime::create(last ? kLastWildRest : kWildRest), end));
            playSlotSound(ResourcesManager::sharedResourcesManager()->getWildSound());
            continue;
        }
        // One pulse grows to 1.2 and returns to 1 in 0.5 s, so three pulses and the rest last 2 s.
        auto* pulse = engine::Sequence::create(engine::ScaleTo::create(kPulseHalf, kPulseScale),
                                               engine::ScaleTo::create(kPulseHalf, 1.0f));
        sprite->runAction(engine::Sequence::create(engine::Repeat::create(pulse, kPulses),
                                                   engine::DelayTime::create(kPulseRest), end));
        if (plain && !soundPlayed) {
            ResourcesManager::sharedResourcesManager()->playEffect(kNormalLineSound);
            soundPlayed = true;
        }
    }
    // Without this the chain of lines would stop here and the spin would not reach its end. The
    // delay is 0.25 × 2 × 3 + 0.5 = 2 s.
    if (!endScheduled && layer_) {
        // Without the run's last sprite the line still ends when a pulsing one would have.
        layer_->runAction(engine::Sequence::create(
            engine::DelayTime::create(kPulseHalf * 2 * kPulses + kPulseRest),
            engine::CallFuncO::create(this, &Reelvane::normalLineActionEndCallbackFunc, line)));
    }
    SlotController* ui = controller();
    // Everything is hidden first so that the previous line does not stay on beside this one.
    ui->setAllLineHidden();
    ui->setLineHidden(false, line->getLineId());
}

// Advances the chain. With three lines the index goes to 1 and 2, starting an action each time; at
// 3 it equals the count and the spin's presentation is finished.
void Reelvane::normalLineActionEndCallbackFunc(engine::Ref* sender) {
    if (!linesActionArray_ || linesActionArray_->empty()) return;
    auto* current = linesActionArray_->at<engine::CallFuncO>(static_cast<size_t>(lineActionIndex_));
    // Symbol actions run on the sprites, so stopping the layer's actions does not stop them. A
    // late end carries another line than the current one and must not advance the index; a null
    // sender skips this comparison.
    if (sender && (!current || current->getObject() != sender)) return;
    // The line's end may drop the last other reference to this model.
    engine::RefPtr<Reelvane> self(this);
    lineActionIndex_ += 1;
    if (lineActionIndex_ < static_cast<int>(linesActionArray_->count())) {
        auto* next = linesActionArray_->at<engine::Action>(static_cast<size_t>(lineActionIndex_));
        if (next && layer_) layer_->runAction(next);
        return;
    }
    controller()->setAllLineHidden();
    spinAndShowResultEnd();
    linesActionArray_->removeAllObjects();
}

// Starts all bonus symbols together, with one sound per sprite found. Nothing here leads on to the
// bonus game: the wait in showSpinResult times that, so missing sprites do not hold it up.
void Reelvane::bonusBlockFunc(engine::Ref*) {
    SpinResult* result = getSpinResultData();
    engine::Array* sprites = result ? result->getBonusSpriteArray() : nullptr;
    if (!sprites) return;
    for (const engine::RefPtr<engine::Ref>& object : *sprites) {
        auto* sprite = dynamic_cast<engine::Sprite*>(object.get());
        if (!sprite) continue;
        sprite->runAction(symbolAnimation(reelvaneType_.get(), "Bonus", theme_.bonusFrame,
                                          theme_.bonusFrameTime));
        playSlotSound(ResourcesManager::sharedResourcesManager()->getBonusSound());
    }
}

// Works as bonusBlockFunc does, with the step to free spins timed by presentScatters.
void Reelvane::scatterBlockFunc(engine::Ref*) {
    SpinResult* result = getSpinResultData();
    engine::Array* sprites = result ? result->getScatterSpriteArray() : nullptr;
    if (!sprites) return;
    for (const engine::RefPtr<engine::Ref>& object : *sprites) {
        auto* sprite = dynamic_cast<engine::Sprite*>(object.get());
        if (!sprite) continue;
        sprite->runAction(symbolAnimation(reelvaneType_.get(), "Scatter", theme_.scatterFrame,
                                          theme_.scatterFrameTime));
        playSlotSound(ResourcesManager::sharedResourcesManager()->getScatterSound());
    }
}

void Reelvane::playEffectBlockFunc(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect(kFeatureSound);
}

// The scene is made first because the flow has to know whether the game really opened. If it did
// not, no event goes out and no scene is pushed, and the flow's answer alone decides whether the
// spin ends here.
void Reelvane::enterBonusGameFunc(engine::Ref*) {
    engine::RefPtr<Reelvane> self(this);
    const int picks = flow_.bonusGamePicks();
    engine::Scene* bonus = navigation().makeBonusGameScene(picks, bet_, this);
    // Scatters of the same spin win their free spins after the bonus game: the spin's end waits
    // for them. Otherwise the spin ends first (a next free spin waits for the return).
    const bool scatters = flow_.feature() == spin::SpinFeature::BonusGameThenFreeSpins;
    const bool endsNow = flow_.bonusGameOpened(bonus != nullptr, scatters, matchOverNow());
    if (bonus) cycle_.send(spin::SpinEvent::BonusOpened, picks);
    if (endsNow) spinAndShowResultEnd();
    // Pushed last, after the event and any spin end have been handled with the slot scene still in
    // front.
    if (bonus) engine::Director::shared().pushScene(bonus);
}

// The flow decides how to go on, told whether the player has left the machine and whether the
// match is over. The case carried out here must match what enterBonusGameFunc left open, so that a
// spin is not ended twice.
void Reelvane::resumeAfterBonusGame() {
    engine::RefPtr<Reelvane> self(this);
    switch (flow_.bonusGameClosed(getState() == ReelvaneStateLeft, matchOverNow())) {
        case spin::AfterBonusGame::Nothing:
        case spin::AfterBonusGame::NextFreeSpinWaits:
            return;
        case spin::AfterBonusGame::PresentScatters:
            // No blink is passed: the winning lines already blinked before the bonus game opened.
            presentScatters(nullptr);
            return;
        case spin::AfterBonusGame::DropFreeSpinsAndEnd:
            // The free spin scheduled before the bonus game is not played.
            if (layer_) layer_->stopAllActions();
            spinAndShowResultEnd();
            return;
        case spin::AfterBonusGame::EndSpin:
            spinAndShowResultEnd();
            return;
        case spin::AfterBonusGame::FeatureOver:
            // This path closes the feature without calling spinAndShowResultEnd; the flow's answer
            // tells featureEnded whether a feature was running.
            featureEnded(flow_.featureOver());
            return;
    }
}

// The scatter count is read from the flow when the animation is over, not when the step was
// scheduled.
void Reelvane::enterScatterGameFunc(engine::Ref*) { enterFreeSpinMode(flow_.scatterCount()); }
