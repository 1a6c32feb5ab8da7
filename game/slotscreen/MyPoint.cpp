/*
 * Stores two coordinates in an autoreleased object that an engine array can hold.
 */
#include "game/slotscreen/MyPoint.h"

MyPoint* MyPoint::create(float x, float y) { return engine::createAutoreleased<MyPoint>(x, y); }

bool MyPoint::init(float x, float y) {
    x_ = x;
    y_ = y;
    return true;
}
