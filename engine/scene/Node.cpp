/*
 * Keeps the scene tree and runs its lifecycle, timers, actions and drawing. Parents own children
 * through counted references, while children point back with a plain pointer. The child list stays
 * sorted by z-order, which drawing relies on to split it around the node's own draw call. A child
 * added to a running node enters at once; otherwise it enters when onEnter passes down the tree,
 * which also resumes timers and actions that were started paused. Transforms, displayed colour and
 * opacity are worked out on demand from stored values and the parent chain, so the setters have
 * nothing to refresh.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Render.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Scales the product back to 0..255: 255 leaves the other factor unchanged, and the remainder is
// dropped, so 128 * 128 / 255 gives 64.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a * b / 255);
}

Color3B multiply(Color3B a, Color3B b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

Scheduler& scheduler() { return sceneHost().getScheduler(); }
NodeActions& actions() { return sceneHost().getNodeActions(); }

// The copy also holds a reference to each child, so a hook may add or remove children without
// upsetting the caller's loop. Callers recheck parent_, because a copied child may have been
// removed meanwhile.
std::vector<RefPtr<Node>> snapshot(const std::vector<RefPtr<Node>>& children) { return children; }
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children held elsewhere outlive this node, and parent_ is not a counted reference, so it
    // must be cleared here. No exit or cleanup hook runs for them.
    for (auto& child : children_) child->parent_ = nullptr;
}

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

// --- hierarchy ---------------------------------------------------------------------------------

void Node::insertChild(Node* child, int zOrder) {
    // The child goes after those of equal z: adding z 0 to a list of -1, 0, 0, 5 inserts at index
    // 3. The search needs a sorted list, so the child must not be in it when its zOrder_ changes.
    child->zOrder_ = zOrder;
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const RefPtr<Node>& c) { return z < c->zOrder_; });
    children_.insert(at, RefPtr<Node>(child));
}

std::string Node::describe() const {
    std::string text = typeName();
    if (!name_.empty()) text += " \"" + name_ + "\"";
    if (tag_ != kInvalidTag) text += " (tag " + std::to_string(tag_) + ")";
    return text;
}

// The checks come before the first write, so a refused child leaves both nodes as they were.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (child == nullptr) return;
    if (child->parent_ != nullptr) {
        programmingError(
            "Node: cannot add %s to %s: it is already a child of %s; remove it from there first "
            "(ignored)",
            child->describe().c_str(), describe().c_str(), child->parent_->describe().c_str());
        return;
    }
    if (child == this) {
        programmingError("Node: %s cannot be its own child (ignored)", describe().c_str());
        return;
    }
    // Adding an ancestor would close a loop: walks up parent_ would never end, and the counted
    // references would keep the nodes alive for good.
    for (const Node* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_) {
        if (ancestor != child) continue;
        programmingError("Node: cannot add %s to %s, its own descendant (ignored)",
                         child->describe().c_str(), describe().c_str());
        return;
    }
    // Without a tag argument the child keeps the tag it already had.
    if (tag != kInvalidTag) child->tag_ = tag;
    insertChild(child, zOrder);
    child->parent_ = this;
    if (running_) {
        child->onEnter();
        // The child's onEnter may have removed it or moved it to another parent, so its place is
        // checked again.
        if (child->parent_ == this) child->onBecameVisible();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Alive until the end of the frame, even when the caller was the node's last owner.
    child->retain();
    child->autorelease();
    // The child leaves the list before its hooks run, but parent_ is cleared last, so onExit and
    // cleanup can still reach the old parent.
    children_.erase(it);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> removed;
    // Emptying the list before the hooks run means that a hook which changes children_ cannot
    // disturb this loop.
    removed.swap(children_);
    for (auto& child : removed) {
        child->retain();
        child->autorelease();
        if (child->running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_ != nullptr) parent_->removeChild(this, cleanup);
}

// Only direct children are compared. Untagged ones carry kInvalidTag, so passing that value finds
// the first of them.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The list may hold the last reference, so this one spans the gap between erase and insert.
    // The child neither exits nor enters, so its timers and actions carry on.
    RefPtr<Node> keep(child);
    children_.erase(it);
    insertChild(child, zOrder);
}

// Even an unchanged z moves an attached node to the end of its equals, so it is drawn after them.
void Node::setZOrder(int zOrder) {
    if (parent_ != nullptr)
        parent_->reorderChild(this, zOrder);
    else
        zOrder_ = zOrder;
}

// --- geometry ----------------------------------------------------------------------------------

void Node::setPosition(const Point& position) { position_ = position; }
void Node::setAnchorPoint(const Point& anchor) { anchor_ = anchor; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }
// Writes both fields without calling setScaleX or setScaleY, so a subclass that reacts to scale
// must override this one too.
void Node::setScale(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
}
// Goes through the virtual setters, so overrides for either axis see the change.
void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

Point Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

// Scales and rotates about the anchor, then moves. With size 100 x 50, anchor (0.5, 0.5), position
// (200, 100) and no rotation, the pivot is (50, 25) and the origin lands at (150, 75). At scale 2
// it lands at (100, 50), with the anchor still at (200, 100).
AffineTransform Node::nodeToParentTransform() const {
    const Point pivot = getAnchorPointInPoints();
    float x = position_.x;
    float y = position_.y;
    // Adding the pivot cancels the subtraction below when scale is 1 and rotation 0, which leaves
    // the corner at position_. At scale 2 the corner of the example above moves to (150, 75),
    // since the pivot is what stays fixed.
    if (ignoreAnchor_) {
        x += pivot.x;
        y += pivot.y;
    }
    float c = 1, s = 0;
    if (rotation_ != 0) {
        // Rotation is clockwise but cos and sin count anticlockwise, hence the minus: 90 degrees
        // gives c near 0 and s = -1, which points the x axis down.
        const float radians = -rotation_ * kDegreesToRadians;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    if (pivot.x != 0 || pivot.y != 0) {
        x += c * -pivot.x * scaleX_ + -s * -pivot.y * scaleY_;
        y += s * -pivot.x * scaleX_ + c * -pivot.y * scaleY_;
    }
    return {c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, x, y};
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The node's own transform applies first, so the walk multiplies outwards, from the nearest
    // parent to the root.
    for (const Node* p = parent_; p != nullptr; p = p->parent_)
        t = t.concat(p->nodeToParentTransform());
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}
Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}
Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    // The anchor becomes the origin: with size 100 x 50 and a centred anchor, node point (50, 25)
    // turns into (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

// --- appearance --------------------------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

Color3B Node::getDisplayedColor() const {
    Color3B color = color_;
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        // An ancestor that does not cascade also cuts off those above it, matching visit, which
        // hands white to such a node's children.
        if (!p->cascadeColor_) break;
        color = multiply(color, p->color_);
    }
    return color;
}

std::uint8_t Node::getDisplayedOpacity() const {
    std::uint8_t opacity = opacity_;
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        if (!p->cascadeOpacity_) break;
        opacity = multiply(opacity, p->opacity_);
    }
    return opacity;
}

// --- lifecycle ---------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child that one of their hooks adds here enters through
    // addChild.
    running_ = true;
    for (auto& child : snapshot(children_)) {
        // A hook may have taken a sibling out and added it back, which already made it enter; the
        // running_ check prevents a second time.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    resumeSchedulerAndActions();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so anything their hooks start on this node begins paused.
    running_ = false;
    for (auto& child : snapshot(children_)) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::onBecameVisible() {
    for (auto& child : snapshot(children_)) {
        if (child->parent_ == this) child->onBecameVisible();
    }
}

void Node::ownRequest(HttpRequestHandle request) {
    // Finished requests are forgotten as new ones come, so the list stays short.
    std::erase_if(requests_, [](const HttpRequestHandle& owned) { return !owned.isPending(); });
    requests_.push_back(std::move(request));
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    dropWeakCallbacks();
    // Swapped out first, so a request registered while these are being cancelled lands in the
    // fresh list and cannot upset the loop.
    std::vector<HttpRequestHandle> requests;
    requests.swap(requests_);
    for (const HttpRequestHandle& request : requests) request.cancel();
    for (auto& child : snapshot(children_)) {
        if (child->parent_ == this) child->cleanup();
    }
}

// --- actions -----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (action == nullptr) return nullptr;
    // On a node that is not running the action starts paused, until onEnter resumes it.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, const_cast<Node*>(this));
}
std::size_t Node::numberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- timers ------------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda captures a plain this, so the timer must be gone before the node is. Passing the
    // node as target ties the timer to pauseTarget, resumeTarget and unscheduleUpdate.
    scheduler().scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, const_cast<Node*>(this));
}
void Node::unscheduleAllSelectors() { scheduler().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- drawing -----------------------------------------------------------------------------------

void Node::visit(RenderContext& context, const VisitState& parent) {
    if (!visible_) return;
    const AffineTransform world = nodeToParentTransform().concat(parent.world);
    const Color3B color = multiply(color_, parent.color);
    const std::uint8_t opacity = multiply(opacity_, parent.opacity);
    // A node that does not cascade passes on neutral values, white and 255, but is still drawn
    // with the full product itself.
    const VisitState mine{world, cascadeColor_ ? color : colors::kWhite,
                          cascadeOpacity_ ? opacity : std::uint8_t{255}};
    std::size_t i = 0;
    // Negative z comes first in the sorted list, and i carries over to the second loop: for z
    // values -2, -1, 0, 3 two children are drawn, then this node, then the other two.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(context, mine);
    draw(context, world, color, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(context, mine);
}

void Node::visit() {
    if (RenderContext* context = RenderTexture::activeContext()) visit(*context, VisitState{});
}

}  // namespace engine
