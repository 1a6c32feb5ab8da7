#pragma once
// LineResult: the result of one payline of a spin, with the line's symbols, positions and sprites.

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "game/spin/LineEvaluation.h"

class LineResult : public engine::Ref {
  public:
    /// A result with the five fields set, the line's positions filled in and an empty sprite array.
    static LineResult* makeWithResultType(lineResultType type, int lineId, int symbolId, int count,
                                          double winCoins);
    /// The same from an evaluated line.
    static LineResult* makeWithOutcome(const LineOutcome& outcome, int lineId);

    LineResult() = default;
    bool initWithResultType(lineResultType type, int lineId, int symbolId, int count,
                            double winCoins);

    virtual lineResultType getResultType() const { return resultType_; }
    virtual void setResultType(lineResultType type) { resultType_ = type; }
    virtual int getLineId() const { return lineId_; }
    virtual void setLineId(int lineId) { lineId_ = lineId; }
    virtual int getSymbolId() const { return symbolId_; }
    virtual void setSymbolId(int symbolId) { symbolId_ = symbolId; }
    virtual int getSymbolCount() const { return symbolCount_; }
    virtual void setSymbolCount(int count) { symbolCount_ = count; }
    virtual double getWinCoins() const { return winCoins_; }
    virtual void setWinCoins(double winCoins) { winCoins_ = winCoins; }
    /// The line's symbol sprite on each reel, reels 1 ... 5 (set by the machine model).
    virtual engine::Array* getSymbolSpriteArray() const { return symbolSpriteArray_.get(); }
    virtual void setSymbolSpriteArray(engine::Array* sprites) { symbolSpriteArray_ = sprites; }

    /// Copies the line's row of the payline table into the positions; an unknown id changes
    /// nothing.
    void getSymbolPositonDataWithLineId(int lineId);
    /// Copies the five symbol ids along the line, reel 1 first.
    void setSymbolType(const int* symbols);
    /// Symbol id on reel 0 ... 4 (kNoSymbol outside).
    int getSymbolTypeAt(int reel) const;
    /// Position 1 (top) ... 3 (bottom) on reel 0 ... 4 (0 outside).
    int getSymbolPositionAt(int reel) const;

  private:
    lineResultType resultType_ = LineResultNormal;
    int lineId_ = 0;
    int symbolId_ = kNoSymbol;
    int symbolCount_ = 0;
    double winCoins_ = 0.0;
    engine::RefPtr<engine::Array> symbolSpriteArray_;
    int symbolTypes_[kReelCount] = {kNoSymbol, kNoSymbol, kNoSymbol, kNoSymbol, kNoSymbol};
    int symbolPositions_[kReelCount] = {0, 0, 0, 0, 0};
};
