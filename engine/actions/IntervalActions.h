#pragma once
// Interval actions on a node's properties: move, scale, rotate, fade, tint, cubic Bézier move,
// delay, blink and easing. Each is made with create(...) and returned autoreleased.

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

/// Moves to an absolute position.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, Point position);
    bool init(float duration, Point position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Point end_, start_, delta_;
};

/// Moves by a relative offset.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, Point delta);
    bool init(float duration, Point delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Point delta_, start_;
};

/// Scales to absolute x and y factors.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

/// Multiplies the scale by x and y factors.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

  private:
    float byX_ = 1, byY_ = 1;
};

/// Rotates by an angle in degrees (clockwise).
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float delta_ = 0, start_ = 0;
};

/// Rotates to an absolute angle in degrees, the short way round.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float end_ = 0, start_ = 0, delta_ = 0;
};

/// Fades opacity to a value.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    std::uint8_t to_ = 255, from_ = 255;
};

/// Opacity from 0 to 255.
class FadeIn : public ActionInterval {
  public:
    static FadeIn* create(float duration);
    void update(float t) override;
};

/// Opacity from 255 to 0.
class FadeOut : public ActionInterval {
  public:
    static FadeOut* create(float duration);
    void update(float t) override;
};

/// Tints the node's colour to a value.
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    bool init(float duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Color3B to_, from_;
};

/// Control points and end point of a cubic Bézier move.
struct BezierConfig {
    Point controlPoint1;
    Point controlPoint2;
    Point endPosition;
};

/// Moves along a cubic Bézier curve from the current position, with points relative to it.
class BezierBy : public ActionInterval {
  public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    BezierConfig config_;
    Point start_;
};

/// Moves along a cubic Bézier curve given in absolute positions.
class BezierTo : public BezierBy {
  public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;

  private:
    BezierConfig absolute_;
};

/// Waits.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
};

/// Toggles visibility `times` times over the duration; restores the visibility at the end.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, unsigned times);
    bool init(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

/// Wraps an interval action and reshapes its progress curve.
class ActionEase : public ActionInterval {
  public:
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

/// t^rate: slow start.
class EaseIn : public ActionEase {
  public:
    static EaseIn* create(ActionInterval* inner, float rate);

  protected:
    float ease(float t) const override;
    float rate_ = 2;
};

/// t^(1/rate): slow end.
class EaseOut : public ActionEase {
  public:
    static EaseOut* create(ActionInterval* inner, float rate);

  protected:
    float ease(float t) const override;
    float rate_ = 2;
};

/// Slow start and end.
class EaseInOut : public ActionEase {
  public:
    static EaseInOut* create(ActionInterval* inner, float rate);

  protected:
    float ease(float t) const override;
    float rate_ = 2;
};

/// Overshoots a little and settles (the classic "back out" curve).
class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(ActionInterval* inner);

  protected:
    float ease(float t) const override;
};

}  // namespace engine
