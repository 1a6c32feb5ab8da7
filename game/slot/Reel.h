#pragma once
// Reel: one of the machine's five columns. It holds a strip of symbol ids, draws a column of symbol
// sprites on the slot layer, draws its next resting place at random (uniform over the strip),
// scrolls the column down every 0.03 s while spinning, stops on the chosen place with a bounce and
// reports the stop to the machine model. Not a scene node: its sprites are children of the layer
// and its update is a timer of the engine's scheduler.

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
    float getX() const { return x_; }
    /// The stop already drawn for the coming spin.
    int getNextResultIndex() const { return nextResultIndex_; }
    bool isSpinning() const;
    /// The symbol id of strip entry index, wrapping around the strip.
    int symbolAt(int index) const;

  private:
    struct Stop {
        int top, middle, bottom;
    };
    Stop chooseNextStop();
    int randomStripSymbol();
    int columnSymbol(int i, const Stop& stop);
    engine::Sprite* makeSymbolSprite(int symbol, float y);
    void bounce(float depth);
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
    bool scheduled_ = false;
};
