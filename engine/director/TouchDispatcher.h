#pragma once
// Touch input. Hosts report touches (an id and a location in design points) to the director's
// dispatcher, which offers them front to back (reverse drawing order) to the touch-enabled layers
// of the running scene. A touch claimed in onTouchBegan goes to its claimer alone until it ends.
// Dispatch walks a snapshot, so handlers may add, remove or replace nodes freely. While a scene
// transition runs, touches are ignored.

#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Touch.h"

namespace engine {

/// One touch as a host reports it.
struct TouchPoint {
    int id = 0;
    Point location;  ///< design points, origin bottom left
};

class TouchDispatcher {
  public:
    void touchesBegan(const std::vector<TouchPoint>& touches);
    void touchesMoved(const std::vector<TouchPoint>& touches);
    void touchesEnded(const std::vector<TouchPoint>& touches);
    void touchesCancelled(const std::vector<TouchPoint>& touches);

    void touchBegan(int id, Point location) { touchesBegan({{id, location}}); }
    void touchMoved(int id, Point location) { touchesMoved({{id, location}}); }
    void touchEnded(int id, Point location) { touchesEnded({{id, location}}); }
    void touchCancelled(int id, Point location) { touchesCancelled({{id, location}}); }

    /// Off: every touch is ignored (and touches in progress are cancelled).
    void setDispatchEvents(bool enabled);
    bool isDispatchingEvents() const { return enabled_; }
    /// Touches down now.
    std::size_t activeTouchCount() const { return active_.size(); }
    /// Forgets every touch without telling anyone (director reset).
    void reset();

    /// The layers that would be offered a touch now, front first.
    std::vector<RefPtr<Layer>> handlersFrontToBack() const;

  private:
    enum class Phase { Moved, Ended, Cancelled };
    void dispatch(Phase phase, const std::vector<TouchPoint>& touches);

    struct Active {
        RefPtr<Touch> touch;
        WeakPtr<Ref> claimer;  // the claiming Layer; empty when no one-by-one layer claimed it
        bool claimed = false;
    };
    std::map<int, Active> active_;
    bool enabled_ = true;
};

}  // namespace engine
