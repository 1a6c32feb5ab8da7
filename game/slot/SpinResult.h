#pragma once
// SpinResult: the kept line results of a spin, its scatter count and its best bonus line.

#include <array>

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "game/spin/LineEvaluation.h"

class Reelvane;

class SpinResult : public engine::Ref {
  public:
    /// Each reel's column of symbol sprites, bottom to top (a reel's symbolArray after its stop:
    /// index 0 bottom row, 1 middle, 2 top, so window row r is sprite 2 - r); a reel without one
    /// contributes no sprites.
    using ReelColumns = std::array<engine::Array*, kReelCount>;

    /// A result after initWithLineResults with the same arguments, autoreleased.
    static SpinResult* makeWithLineResults(engine::Array* lineResults,
                                           const int window[kRowCount][kReelCount],
                                           Reelvane* machine, const ReelColumns& columns = {});

    SpinResult() = default;
    /// Copies the window, counts the scatters anywhere in it and finds the best bonus line among
    /// the kept results (the lower line id on equal counts), collecting their sprites.
    bool initWithLineResults(engine::Array* lineResults, const int window[kRowCount][kReelCount],
                             Reelvane* machine, const ReelColumns& columns = {});

    virtual engine::Array* getLineResults() const { return lineResults_.get(); }
    virtual void setLineResults(engine::Array* lineResults) { lineResults_ = lineResults; }
    virtual int getScatterCount() const { return scatterCount_; }
    virtual void setScatterCount(int count) { scatterCount_ = count; }
    virtual int getBonusCount() const { return bonusCount_; }
    virtual void setBonusCount(int count) { bonusCount_ = count; }
    virtual int getMaxBonusCountLineId() const { return maxBonusCountLineId_; }
    virtual void setMaxBonusCountLineId(int lineId) { maxBonusCountLineId_ = lineId; }
    virtual Reelvane* getReelvane() const { return reelvane_; }
    virtual void setReelvane(Reelvane* machine) { reelvane_ = machine; }
    virtual engine::Array* getScatterSpriteArray() const { return scatterSpriteArray_.get(); }
    virtual void setScatterSpriteArray(engine::Array* sprites) { scatterSpriteArray_ = sprites; }
    virtual engine::Array* getBonusSpriteArray() const { return bonusSpriteArray_.get(); }
    virtual void setBonusSpriteArray(engine::Array* sprites) { bonusSpriteArray_ = sprites; }

    /// The window cell of row 0 ... 2 (top to bottom) and reel 0 ... 4; kNoSymbol outside.
    int getWindowSymbol(int row, int reel) const;
    bool startsBonusGame() const { return bonusCount_ >= kFeatureSymbolCount; }
    /// Also with the bonus game on the same spin: its free spins follow the bonus game.
    bool startsFreeSpins() const { return scatterCount_ >= kFeatureSymbolCount; }

  private:
    engine::RefPtr<engine::Array> lineResults_;
    int scatterCount_ = 0;
    int bonusCount_ = 0;
    int maxBonusCountLineId_ = -1;
    Reelvane* reelvane_ = nullptr;
    engine::RefPtr<engine::Array> scatterSpriteArray_;
    engine::RefPtr<engine::Array> bonusSpriteArray_;
    int window_[kRowCount][kReelCount] = {};
};
