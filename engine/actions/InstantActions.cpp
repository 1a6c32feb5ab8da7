/*
 * Carries out actions that do their whole work in a single update and ignore its time argument.
 * The callback kinds share one path, in which update calls the virtual execute and each kind
 * passes its own argument; the others act directly on target_ and do nothing without one. Created
 * objects are autoreleased, so a caller that wants to keep one must retain it or hand it to
 * something that does.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

// The conversion needs the full Node type, which is included here; the header's templates see only
// a declaration and go through this function.
Ref* nodeAsRef(Node* node) { return node; }

namespace {
// Calls no init; factories with a parameter set the field on the returned object.
template <class T>
T* makeInstant() {
    T* action = new T();
    action->autorelease();
    return action;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::execute() {
    // Calling an empty std::function would throw, so an action without a callback does nothing.
    if (function_) function_();
}

void CallFunc::update(float t) { execute(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    CallFuncN* action = new CallFuncN();
    // The inherited init takes a callback without an argument, so the one with a node is stored
    // through its own method.
    action->initWithNode(std::move(function));
    action->autorelease();
    return action;
}

bool CallFuncN::initWithNode(std::function<void(Node*)> function) {
    nodeFunction_ = std::move(function);
    return true;
}

void CallFuncN::execute() {
    if (nodeFunction_) nodeFunction_(target_);
}

CallFuncO* CallFuncO::create(std::function<void(Ref*)> function, Ref* object) {
    CallFuncO* action = new CallFuncO();
    action->initWithObject(std::move(function), object);
    action->autorelease();
    return action;
}

bool CallFuncO::initWithObject(std::function<void(Ref*)> function, Ref* object) {
    objectFunction_ = std::move(function);
    object_ = object;
    return true;
}

void CallFuncO::execute() {
    // The object may be null and is then passed on as null.
    if (objectFunction_) objectFunction_(object_.get());
}

Show* Show::create() { return makeInstant<Show>(); }
void Show::update(float t) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return makeInstant<Hide>(); }
void Hide::update(float t) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return makeInstant<ToggleVisibility>(); }
void ToggleVisibility::update(float t) {
    // Each call flips the state, so a run must update this once; a second update would undo the
    // first.
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(Point position) {
    Place* action = makeInstant<Place>();
    action->position_ = position;
    return action;
}
void Place::update(float t) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* action = makeInstant<RemoveSelf>();
    action->cleanup_ = cleanup;
    return action;
}
void RemoveSelf::update(float t) {
    // Nothing uses target_ after this call, which can set off the removal of the action itself.
    // When run by the manager, the node outlives the call even if its parent held the last other
    // reference.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
