/*
 * Keeps three points for a touch: init sets them all to the starting place, and moveTo shifts the
 * current one into previous_ first, so getDelta covers one move.
 */
#include "engine/scene/Touch.h"

#include "engine/base/RefPtr.h"

namespace engine {

Touch* Touch::create(int id, Point location) { return createAutoreleased<Touch>(id, location); }

bool Touch::init(int id, Point location) {
    id_ = id;
    location_ = previous_ = start_ = location;
    return true;
}

void Touch::moveTo(Point location) {
    previous_ = location_;
    location_ = location;
}

}  // namespace engine
