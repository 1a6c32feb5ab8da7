#pragma once
// One finger on the surface, as the touch-enabled layers see it: its id and its locations in
// design points (where it started, where it was last, where it is now).

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Touch : public Ref {
  public:
    static Touch* create(int id, Point location);
    bool init(int id, Point location);

    int getID() const { return id_; }
    /// Where the touch is now, in design points.
    Point getLocation() const { return location_; }
    Point getPreviousLocation() const { return previous_; }
    Point getStartLocation() const { return start_; }
    Point getDelta() const { return location_ - previous_; }
    void moveTo(Point location);

  private:
    int id_ = 0;
    Point location_, previous_, start_;
};

}  // namespace engine
