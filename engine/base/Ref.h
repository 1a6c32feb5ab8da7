#pragma once
// Ref: the intrusive reference count every engine object carries, and the weak reference that
// cannot be confused with a newer object at the same address. Depends on nothing.

#include <cstdint>

namespace engine {

class WeakControl;

/// Base of every reference-counted engine object. A new object has a count of 1.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    /// Drops one reference; the object is deleted when the count reaches 0.
    void release();
    /// Hands one reference to the current autorelease pool, which releases it at the end of the
    /// frame.
    Ref* autorelease();
    unsigned referenceCount() const { return count_; }

    /// The shared control block that tells weak references whether this object is still alive.
    WeakControl* weakControl();

  protected:
    Ref() = default;
    /// Drops every weak callback bound to this object so far (see CallbackTarget); callbacks
    /// bound afterwards run. Node::cleanup calls it.
    void dropWeakCallbacks();

  private:
    unsigned count_ = 1;
    WeakControl* weak_ = nullptr;
};

/// Liveness flag shared between an object and its weak references.
class WeakControl {
  public:
    bool alive() const { return target_ != nullptr; }
    Ref* target() const { return target_; }
    /// Advances each time the object drops its weak callbacks.
    std::uint32_t generation() const { return generation_; }

  private:
    friend class Ref;
    template <class T>
    friend class WeakPtr;
    explicit WeakControl(Ref* target) : target_(target) {}
    void addRef() { ++refs_; }
    void dropRef();
    Ref* target_;
    unsigned refs_ = 1;  // the object's own reference
    std::uint32_t generation_ = 0;
};

}  // namespace engine
