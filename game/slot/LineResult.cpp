/*
 * Wraps one evaluated payline in a reference-counted object. Both factories end in
 * initWithResultType, which stores the result and looks up the line's positions; the symbol ids
 * along the line are not part of it and read kNoSymbol until setSymbolType supplies them.
 */
#include "game/slot/LineResult.h"

LineResult* LineResult::makeWithResultType(lineResultType type, int lineId, int symbolId, int count,
                                           double winCoins) {
    return engine::autoreleased(engine::create<LineResult>(&LineResult::initWithResultType, type,
                                                           lineId, symbolId, count, winCoins));
}

LineResult* LineResult::makeWithOutcome(const LineOutcome& outcome, int lineId) {
    return makeWithResultType(outcome.type, lineId, outcome.symbolId, outcome.symbolCount,
                              outcome.winCoins);
}

bool LineResult::initWithResultType(lineResultType type, int lineId, int symbolId, int count,
                                    double winCoins) {
    setResultType(type);
    setLineId(lineId);
    setSymbolId(symbolId);
    setSymbolCount(count);
    setWinCoins(winCoins);
    // Needs only the id, and leaves the positions at 0 when the id is invalid.
    getSymbolPositonDataWithLineId(lineId);
    setSymbolSpriteArray(engine::Array::create());
    return true;
}

void LineResult::getSymbolPositonDataWithLineId(int lineId) {
    if (!isValidLineId(lineId)) return;
    for (int reel = 0; reel < kReelCount; ++reel)
        symbolPositions_[reel] = kPaylinePositions[lineId - 1][reel];
}

void LineResult::setSymbolType(const int* symbols) {
    if (!symbols) return;
    for (int reel = 0; reel < kReelCount; ++reel) symbolTypes_[reel] = symbols[reel];
}

int LineResult::getSymbolTypeAt(int reel) const {
    return reel >= 0 && reel < kReelCount ? symbolTypes_[reel] : kNoSymbol;
}

int LineResult::getSymbolPositionAt(int reel) const {
    return reel >= 0 && reel < kReelCount ? symbolPositions_[reel] : 0;
}
