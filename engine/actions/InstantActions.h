#pragma once
// Instant actions: callbacks (with no argument, with the node, with an argument object), show,
// hide, toggle visibility, place and remove-self. A callback made from a member function holds its
// target weakly (engine/base/WeakCallback.h): it does nothing once the target is gone or cleaned
// up, unless TargetHold::KeepAlive is asked for, which retains the target until the action is
// destroyed.

#include <functional>
#include <type_traits>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakCallback.h"

namespace engine {

/// node as its Ref base (Node is only declared here).
Ref* nodeAsRef(Node* node);

/// Calls a function with no argument.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);
    /// (target->*method)(), while target is alive and not cleaned up (see hold).
    template <class T>
    static CallFunc* create(T* target, void (T::*method)(), TargetHold hold = TargetHold::Weak) {
        return create(std::function<void()>(weakCallback(target, method, hold)));
    }
    bool init(std::function<void()> function);

    /// Runs the callback now (as when the action reaches it); usable without running the action.
    virtual void execute();
    void update(float t) override;

  protected:
    std::function<void()> function_;
};

/// Calls a function with the node that runs the action (nullptr when executed directly).
class CallFuncN : public CallFunc {
  public:
    static CallFuncN* create(std::function<void(Node*)> function);
    template <class T>
    static CallFuncN* create(T* target, void (T::*method)(Node*),
                             TargetHold hold = TargetHold::Weak) {
        return create(std::function<void(Node*)>(weakCallback(target, method, hold)));
    }
    /// A member taking Ref* sender.
    template <class T>
    static CallFuncN* create(T* target, void (T::*method)(Ref*),
                             TargetHold hold = TargetHold::Weak) {
        return create(std::function<void(Node*)>(weakCallback(
            target, [target, method](Node* node) { (target->*method)(nodeAsRef(node)); }, hold)));
    }
    bool initWithNode(std::function<void(Node*)> function);
    void execute() override;

  private:
    std::function<void(Node*)> nodeFunction_;
};

/// Calls a function with an argument object, which the action retains.
class CallFuncO : public CallFunc {
  public:
    static CallFuncO* create(std::function<void(Ref*)> function, Ref* object);
    template <class T, class Arg>
    static CallFuncO* create(T* target, void (T::*method)(Arg*), Ref* object,
                             TargetHold hold = TargetHold::Weak) {
        return create(
            std::function<void(Ref*)>(weakCallback(
                target,
                [target, method](Ref* argument) { (target->*method)(static_cast<Arg*>(argument)); },
                hold)),
            object);
    }
    bool initWithObject(std::function<void(Ref*)> function, Ref* object);
    void execute() override;
    Ref* getObject() const { return object_.get(); }

  private:
    std::function<void(Ref*)> objectFunction_;
    RefPtr<Ref> object_;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    void update(float t) override;
};

/// Sets the position.
class Place : public ActionInstant {
  public:
    static Place* create(Point position);
    void update(float t) override;

  private:
    Point position_;
};

/// Removes the node from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

  private:
    bool cleanup_ = true;
};

}  // namespace engine
