/*
 * Condenses one spin into the facts that decide its features: how many scatters the window shows
 * and which kept line has the most bonus symbols. The window is scanned once for scatters; the
 * line results are then walked twice, first to choose the best bonus line and then to collect that
 * line's bonus sprites.
 */
#include "game/slot/SpinResult.h"

#include "game/slot/LineResult.h"

SpinResult* SpinResult::makeWithLineResults(engine::Array* lineResults,
                                            const int window[kRowCount][kReelCount],
                                            Reelvane* machine, const ReelColumns& columns) {
    return engine::autoreleased(engine::create<SpinResult>(&SpinResult::initWithLineResults,
                                                           lineResults, window, machine, columns));
}

bool SpinResult::initWithLineResults(engine::Array* lineResults,
                                     const int window[kRowCount][kReelCount], Reelvane* machine,
                                     const ReelColumns& columns) {
    // Kept as a plain pointer, so the result does not keep the machine alive.
    setReelvane(machine);
    setScatterSpriteArray(engine::Array::create());
    setBonusSpriteArray(engine::Array::create());
    setLineResults(lineResults);
    setScatterCount(0);
    setBonusCount(0);
    setMaxBonusCountLineId(-1);

    for (int row = 0; row < kRowCount; ++row) {
        for (int reel = 0; reel < kReelCount; ++reel) {
            window_[row][reel] = window[row][reel];
            // A scatter counts wherever it lies, with or without a column, so the count can exceed
            // the number of sprites collected.
            if (window[row][reel] != kScatterSymbol) continue;
            setScatterCount(getScatterCount() + 1);
            if (columns[reel]) {
                if (engine::Ref* sprite = columns[reel]->objectAtIndex(2 - row))
                    scatterSpriteArray_->addObject(sprite);
            }
        }
    }

    // Without line results the spin is still valid: the scatters stand, the bonus count stays 0
    // and the line id -1.
    if (!lineResults) return true;
    for (const engine::RefPtr<engine::Ref>& item : *lineResults) {
        auto* line = dynamic_cast<LineResult*>(item.get());
        if (line && line->getResultType() == LineResultBonus &&
            line->getSymbolCount() > getBonusCount()) {
            setBonusCount(line->getSymbolCount());
            setMaxBonusCountLineId(line->getLineId());
        }
    }
    for (const engine::RefPtr<engine::Ref>& item : *lineResults) {
        auto* line = dynamic_cast<LineResult*>(item.get());
        // The best line is known only after the whole first pass, hence the second one. With no
        // bonus line the id is -1, which no payline id (1 and up) matches.
        if (!line || line->getLineId() != getMaxBonusCountLineId()) continue;
        engine::Array* sprites = line->getSymbolSpriteArray();
        for (int reel = 0; reel < kReelCount; ++reel) {
            if (line->getSymbolTypeAt(reel) != kBonusSymbol || !sprites) continue;
            // A line's sprites are indexed by reel, like its symbol types, so the same index
            // serves both.
            if (engine::Ref* sprite = sprites->objectAtIndex(static_cast<size_t>(reel)))
                bonusSpriteArray_->addObject(sprite);
        }
    }
    return true;
}

int SpinResult::getWindowSymbol(int row, int reel) const {
    if (row < 0 || row >= kRowCount || reel < 0 || reel >= kReelCount) return kNoSymbol;
    return window_[row][reel];
}
