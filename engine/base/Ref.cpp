/*
 * Counts references and deletes an object with its last one, while its WeakControl lives on until
 * the last weak reference drops it.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() {
    if (weak_ != nullptr) {
        // Must come before dropRef, which may delete the control block; remaining weak references
        // then read null.
        weak_->target_ = nullptr;
        weak_->dropRef();
    }
}

void Ref::retain() {
    assert(count_ > 0 && "retain on a released object");
    ++count_;
}

void Ref::release() {
    assert(count_ > 0 && "release on a released object");
    if (--count_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

WeakControl* Ref::weakControl() {
    if (weak_ == nullptr) weak_ = new WeakControl(this);
    return weak_;
}

void Ref::dropWeakCallbacks() {
    if (weak_ != nullptr) ++weak_->generation_;
}

void WeakControl::dropRef() {
    if (--refs_ == 0) delete this;
}

}  // namespace engine
