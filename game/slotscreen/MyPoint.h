#pragma once
// MyPoint: a reference-counted point, the element of a flying coin's path.

#include "engine/base/RefPtr.h"

class MyPoint : public engine::Ref {
  public:
    /// A point (autoreleased).
    static MyPoint* create(float x, float y);

    MyPoint() = default;
    bool init(float x, float y);

    virtual float getX() const { return x_; }
    virtual void setX(float x) { x_ = x; }
    virtual float getY() const { return y_; }
    virtual void setY(float y) { y_ = y; }

  private:
    float x_ = 0;
    float y_ = 0;
};
