#pragma once
// RefPtr: a strong reference to a Ref. Assigning retains the new object, releases the old one and
// does nothing when given the object it holds. It is made from a raw pointer only by name
// (RefPtr<T>(p)) and read back only by get(); it compares with nullptr, other RefPtrs and raw
// pointers by identity. WeakPtr: a reference that reads as null once its object is gone.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    explicit RefPtr(T* object) : ptr_(object) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr_) {}
    RefPtr(RefPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(static_cast<T*>(other.get())) {}
    ~RefPtr() {
        if (ptr_) ptr_->release();
    }

    RefPtr& operator=(T* object) {
        if (object == ptr_) return *this;
        if (object) object->retain();
        T* old = std::exchange(ptr_, object);
        if (old) old->release();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) {
        if (this != &other) *this = other.ptr_;
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(ptr_, std::exchange(other.ptr_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    friend bool operator==(const RefPtr& held, std::nullptr_t) { return held.ptr_ == nullptr; }
    /// Identity: whether both name the same object.
    template <class U>
    friend bool operator==(const RefPtr& held, const RefPtr<U>& other) {
        return held.ptr_ == other.get();
    }
    template <class U>
    friend bool operator==(const RefPtr& held, const U* object) {
        return held.ptr_ == object;
    }

  private:
    T* ptr_ = nullptr;
};

template <class T>
class WeakPtr {
  public:
    WeakPtr() = default;
    WeakPtr(T* object) { reset(object); }
    WeakPtr(const WeakPtr& other) { reset(other.get()); }
    WeakPtr& operator=(const WeakPtr& other) {
        if (this != &other) reset(other.get());
        return *this;
    }
    WeakPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    ~WeakPtr() { reset(nullptr); }

    /// The object, or nullptr once it has been deleted.
    T* get() const {
        return control_ && control_->alive() ? static_cast<T*>(control_->target()) : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    void reset(T* object) {
        WeakControl* next = object ? static_cast<Ref*>(object)->weakControl() : nullptr;
        if (next) next->addRef();
        if (control_) control_->dropRef();
        control_ = next;
    }
    WeakControl* control_ = nullptr;
};

/// Makes a new T (constructor arguments forwarded) held by a RefPtr; no autorelease.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    RefPtr<T> held(object);
    object->release();
    return held;
}

/// Makes a T, runs init on it with args and returns it held, or nothing when init returns false
/// (an init that returns nothing always succeeds): the one way game code makes engine objects,
/// e.g. create<Reel>(&Reel::initWithLayer, layer, x).
template <class T, class Init, class... Args>
RefPtr<T> create(Init init, Args&&... args) {
    RefPtr<T> object = makeRef<T>();
    if constexpr (std::is_void_v<std::invoke_result_t<Init, T*, Args&&...>>) {
        std::invoke(init, object.get(), std::forward<Args>(args)...);
    } else if (!std::invoke(init, object.get(), std::forward<Args>(args)...)) {
        return nullptr;
    }
    return object;
}

/// Hands a held object to the autorelease pool and returns it (nullptr for nothing): what the
/// `create` factories of engine and game classes return.
template <class T>
T* autoreleased(const RefPtr<T>& object) {
    T* raw = object.get();
    if (raw) {
        raw->retain();
        raw->autorelease();
    }
    return raw;
}

/// create with T's init(args...), autoreleased: the `create` + `init` pattern of the engine's own
/// classes and the game's plain ones.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    return autoreleased(create<T>(
        [](T* object, auto&&... values) {
            return object->init(std::forward<decltype(values)>(values)...);
        },
        std::forward<Args>(args)...));
}

}  // namespace engine

template <class T>
struct std::hash<engine::RefPtr<T>> {
    size_t operator()(const engine::RefPtr<T>& p) const noexcept {
        return std::hash<T*>()(p.get());
    }
};
