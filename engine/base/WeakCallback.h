#pragma once
// The callback rule: a callback holds its target weakly and is dropped when the target is gone or
// has been cleaned up (a node removed with clean-up, or its scene replaced) since the callback was
// bound. Keeping the target alive until the callback is destroyed is opt-in, written at the call
// as TargetHold::KeepAlive; such a callback runs even after a clean-up. Actions, menu items and
// HTTP requests follow it. Depends on base only.

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/base/RefPtr.h"

namespace engine {

/// How a callback holds its target.
enum class TargetHold {
    Weak,       ///< the callback is dropped when the target is gone or cleaned up
    KeepAlive,  ///< the target is retained until the callback is destroyed, and always called
};

/// A generation-checked handle to a callback's target: the object's own weak control block (never
/// shared with an object allocated later at the same address) and the generation it had when the
/// handle was made.
template <class T>
class CallbackTarget {
  public:
    CallbackTarget() = default;
    explicit CallbackTarget(T* target, TargetHold hold = TargetHold::Weak) : weak_(target) {
        if (target == nullptr) return;
        if (hold == TargetHold::KeepAlive) kept_ = RefPtr<T>(target);
        generation_ = static_cast<Ref*>(target)->weakControl()->generation();
    }

    /// The target, or nullptr when it is gone or a weak one has been cleaned up since.
    T* get() const {
        if (kept_) return kept_.get();
        T* target = weak_.get();
        if (target == nullptr) return nullptr;
        const bool current = static_cast<Ref*>(target)->weakControl()->generation() == generation_;
        return current ? target : nullptr;
    }

  private:
    WeakPtr<T> weak_;
    RefPtr<T> kept_;
    std::uint32_t generation_ = 0;
};

/// A callback bound to target: fn is a member function of T (called on the target) or any other
/// callable (called with the callback's arguments alone, e.g. a lambda capturing the target).
/// The call does nothing once the target is gone or cleaned up, unless hold is KeepAlive; the
/// target stays alive while the call runs:
///   item->setHandler(weakCallback(this, &ShopLayer::buy));
///   schedule(weakCallback(owner, [owner](float) { owner->tick(); }), 0.5f, "tick");
template <class T, class Fn>
auto weakCallback(T* target, Fn fn, TargetHold hold = TargetHold::Weak) {
    static_assert(std::is_base_of_v<Ref, T>, "a callback target is a Ref");
    return [handle = CallbackTarget<T>(target, hold), fn = std::move(fn)](auto&&... args) {
        // Held for the length of the call, so a callback that drops its target's last owner
        // finishes on a live object.
        const RefPtr<T> live(handle.get());
        if (!live) return;
        if constexpr (std::is_member_function_pointer_v<Fn>) {
            std::invoke(fn, live.get(), std::forward<decltype(args)>(args)...);
        } else {
            std::invoke(fn, std::forward<decltype(args)>(args)...);
        }
    };
}

}  // namespace engine
