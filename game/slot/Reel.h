#pragma once
// Reel: one of the machine's five columns. It holds a strip of symbol ids, draws a column of symbol
// sprites on the slot layer, scrolls the column down every 0.03 s while spinning, stops with a
// bounce on the stop the machine drew when the wager was taken, and reports the stop to the
// machine model. Between spins the column holds only filler symbols drawn from the cosmetic stream:
// the coming stop's three symbols are put into the column (above the screen) when the wager is
// taken, so no sprite shows an outcome before it is decided. Not a scene node: its sprites are
// children of the layer and its update is a timer of the engine's scheduler.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "game/slot/SlotGeometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class GameLayer;
class Reelvane;

class Reel : public engine::Ref {
  public:
    static constexpr float kUpdateInterval = 0.03f;
    static constexpr int kMoveStep = 48;
    static constexpr int kStopY = kRowCentreY[1];
    static constexpr int kBounceDistance = 60;
    static constexpr float kBounceDuration = 0.2f;
    static constexpr float kSymbolSize = 280;

    /// A reel after initWithLayer with the same arguments, autoreleased.
    static Reel* makeWithLayer(GameLayer* layer, float x, int columnLength, Reelvane* reelvane,
                               engine::Array* strip);

    Reel() = default;
    ~Reel() override;
    /// Builds the column on the layer and schedules the update, paused.
    bool initWithLayer(GameLayer* layer, float x, int columnLength, Reelvane* reelvane,
                       engine::Array* strip);

    virtual int getState() const { return state_; }
    virtual GameLayer* getLayer() const { return layer_; }
    virtual void setLayer(GameLayer* layer) { layer_ = layer; }
    virtual Reelvane* getReelvane() const { return reelvane_; }
    virtual void setReelvane(Reelvane* reelvane) { reelvane_ = reelvane; }
    /// The strip position in the middle row; -1 before the first stop.
    virtual int getIndexOfResult() const { return indexOfResult_; }
    /// The column, bottom to top.
    virtual engine::Array* getSymbolArray() const { return symbolArray_.get(); }
    virtual void setSymbolArray(engine::Array* sprites) { symbolArray_ = sprites; }
    /// The strip: symbol ids as strings.
    virtual engine::Array* getReelDataArray() const { return reelDataArray_.get(); }
    virtual void setReelDataArray(engine::Array* strip) { reelDataArray_ = strip; }

    /// The first column, once.
    void createSymbolArray();
    /// The next column after a stop: the four top sprites stay, the rest is drawn anew.
    void recreateSymbolArray();
    /// The stop the coming spin rests on (drawn when its wager was taken): its three symbols go
    /// into the column above the screen. extraSymbols more symbols on top of the column make this
    /// spin that much longer (anticipation); they repeat the column's fillers. Called
    /// before spin().
    void setOutcome(int stop, int extraSymbols = 0);
    /// Resumes the update; a reel already spinning just goes on.
    void spin();
    /// One movement step (the elapsed time is ignored).
    void update(float dt);
    /// A spinning reel runs its movement steps at once up to its stop (with its bounce and its
    /// report to the machine model), as if the time had passed; nothing when it is not spinning.
    void stopNow();
    /// Stops the update for good (the machine is left).
    void unscheduleUpdate();

    int getColumnLength() const { return columnLength_; }
    /// The symbols this spin's column holds: the column's length and any added for it.
    int getSpinLength() const { return columnLength_ + extraSymbols_; }
    float getX() const { return x_; }
    /// The stop of the spin under way (the last one between spins).
    int getNextResultIndex() const { return nextResultIndex_; }
    bool isSpinning() const;
    /// The symbol id of strip entry index, wrapping around the strip.
    int symbolAt(int index) const;

  private:
    int randomStripSymbol();
    engine::Sprite* makeSymbolSprite(int symbol, float y);
    std::string frameName(int symbol) const;
    void bounce(float depth);
    void extendColumn(int extraSymbols);
    void pauseUpdate();

    int state_ = 0;
    GameLayer* layer_ = nullptr;
    Reelvane* reelvane_ = nullptr;
    int indexOfResult_ = -1;
    engine::RefPtr<engine::Array> symbolArray_;
    engine::RefPtr<engine::Array> reelDataArray_;

    int moveStep_ = 0;
    int columnLength_ = 0;
    float x_ = 0;
    float spacing_ = 0;
    engine::Size symbolSize_;
    int stopY_ = 0;
    int bounceDistance_ = 0;
    float bounceDuration_ = 0;
    int stripLength_ = 0;
    int nextResultIndex_ = 0;
    int extraSymbols_ = 0;  ///< added on top of the column for the spin under way
    bool scheduled_ = false;
};
