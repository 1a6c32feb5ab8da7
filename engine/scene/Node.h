#pragma once
// Node: the scene graph's element. Children are ordered by z-order, then by order of insertion
// (negative z draws behind the parent, zero and above in front). A node has a transform
// (position, anchor point, content size, scale, rotation), visibility, colour and opacity that
// cascade to its children, actions and timers, and lifecycle hooks:
//   onEnter       the node joined the running scene (its actions and timers resume);
//   onExit        it left the running scene (they pause; a covered scene exits too);
//   onBecameVisible  the scene was shown, or uncovered by a popped scene, or the node was added
//                    to a node that is already on screen;
//   cleanup       stops its actions, timers and touch handling, cancels the HTTP requests it
//                 owns and drops the weak callbacks bound to it (engine/base/WeakCallback.h),
//                 for good.
// Overrides of the hooks must call the base version. The lifecycle rule: actions and timers run
// only while their node is in the running scene; removal with clean-up stops them; a node
// re-added after a removal without clean-up keeps them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/net/HttpClient.h"

namespace engine {

class Action;
class RenderContext;
class Touch;

/// What a parent passes to its children while drawing.
struct VisitState {
    AffineTransform world;       ///< the parent's node-to-world transform
    Color3B color;               ///< the parent's displayed colour
    std::uint8_t opacity = 255;  ///< the parent's displayed opacity
};

class Node : public Ref, public HttpRequestOwner {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    /// A short type name for scene dumps ("Node", "Sprite", "Label", ...).
    virtual const char* typeName() const { return "Node"; }
    /// The node as a guard message names it: type, name and tag ("Sprite \"spin\" (tag 4)").
    std::string describe() const;

    // --- hierarchy -------------------------------------------------------------------------
    /// Adds child (which must have no parent). A child added to a running node enters at once.
    virtual void addChild(Node* child, int zOrder = 0, int tag = kInvalidTag);
    /// Removes child; with cleanup its actions and timers stop for good. The child stays alive
    /// until the end of the frame even when this was its last reference.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }

    /// The first child with the tag or name, or nullptr.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    /// Children in drawing order (z, then insertion).
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    /// Moves child to a new z-order (it goes after the children of that z-order).
    virtual void reorderChild(Node* child, int zOrder);

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int getZOrder() const { return zOrder_; }
    /// Changes the z-order (reorders among the parent's children).
    void setZOrder(int zOrder);

    // --- geometry --------------------------------------------------------------------------
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }

    /// Normalised anchor: (0, 0) bottom left, (0.5, 0.5) centre, (0, 1) top left.
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return anchor_; }
    Point getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    /// When true (scenes, layers, menus) the anchor does not move the node: position is the
    /// bottom-left corner; the anchor is still the pivot of scale and rotation.
    void ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The x scale (use getScaleX/getScaleY when they differ).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    /// The node's content rectangle in its parent's coordinates.
    Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    /// Node space relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    /// A touch's location in this node's space.
    Point convertTouchToNodeSpace(const Touch* touch) const;

    // --- appearance ------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// True when this node and every ancestor are visible.
    bool isVisibleInTree() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    /// Whether the colour and opacity multiply into the children's (default: on).
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    /// The colour and opacity as drawn: own values times the cascading ancestors'.
    Color3B getDisplayedColor() const;
    std::uint8_t getDisplayedOpacity() const;

    /// Any object the owner wants to hang on the node (retained).
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- lifecycle -------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onExit();
    virtual void onBecameVisible();
    virtual void cleanup();
    /// Makes the node the owner of an HTTP request: cleaning the node up cancels it (the client
    /// does this for a request whose target is the node).
    void ownRequest(HttpRequestHandle request) override;
    /// True between onEnter and onExit.
    bool isRunning() const { return running_; }

    // --- actions ---------------------------------------------------------------------------
    /// Runs action on this node and returns it. It steps only while the node is running.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // --- timers ----------------------------------------------------------------------------
    /// Calls update(dt) every frame while the node is running.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /// The per-frame hook of scheduleUpdate.
    virtual void update(float dt) {}

    /// A timer under key: every interval seconds (0: every frame), repeat + 1 times, after delay.
    void schedule(TimerCallback callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
    }
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    /// Runs callback once after delay.
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
        schedule(std::move(callback), 0, 0, delay, key);
    }
    /// A member function of this node (or of a class derived from it) as a timer.
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, interval, repeat, delay,
                 methodKey(method));
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        schedule(method, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unschedule(methodKey(method));
    }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    /// Pauses or resumes this node's timers and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ---------------------------------------------------------------------------
    /// Draws this node and its children: children with negative z, this node, then the rest.
    /// Invisible nodes draw nothing and hide their children.
    virtual void visit(RenderContext& context, const VisitState& parent);
    /// Visits into the render target begun last (RenderTexture::begin), with this node's own
    /// transform as its world transform. Does nothing when no target is active.
    void visit();
    /// Draws this node alone. world is its node-to-world transform; color and opacity are its
    /// displayed values.
    virtual void draw(RenderContext& context, const AffineTransform& world, Color3B color,
                      std::uint8_t opacity) {}

    Node();

  private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    int tag_ = kInvalidTag;
    std::string name_;
    int zOrder_ = 0;

    Point position_;
    Point anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;

    bool visible_ = true;
    Color3B color_;
    std::uint8_t opacity_ = 255;
    bool cascadeColor_ = true;
    bool cascadeOpacity_ = true;

    bool running_ = false;
    RefPtr<Ref> userObject_;
    std::vector<HttpRequestHandle> requests_;  // cancelled by cleanup
};

}  // namespace engine
