/*
 * Turns the touches a host reports into callbacks on layers. A new touch goes to the one-by-one
 * layers, front to back, until one claims it; touches nobody claims go as a batch to the
 * all-at-once layers. Each is recorded in active_ by id, and dispatch finds it there for later
 * moves, ends and cancels, dropping ids it doesn't know. Handlers may change the scene or this
 * dispatcher while they run, so state is copied, held or rechecked around the callbacks.
 */
#include "engine/director/TouchDispatcher.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Appends the touch-enabled running layers under node in drawing order; hidden subtrees take no
// touches.
void collect(Node* node, std::vector<RefPtr<Layer>>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Both loops share i, and children must be sorted by z-order, since this one stops at the
    // first that isn't negative. Children at -1, 0 and 2 give: child -1, the layer itself, child
    // 0, child 2.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        collect(children[i].get(), out);
    if (auto* layer = dynamic_cast<Layer*>(node);
        layer && layer->isTouchEnabled() && layer->isRunning())
        out.emplace_back(layer);
    for (; i < children.size(); ++i) collect(children[i].get(), out);
}

// Asked again while a snapshot is walked, because an earlier handler may have stopped or disabled
// a layer in it.
bool accepts(const Layer* layer) {
    return layer != nullptr && layer->isRunning() && layer->isTouchEnabled();
}
}  // namespace

std::vector<RefPtr<Layer>> TouchDispatcher::handlersFrontToBack() const {
    std::vector<RefPtr<Layer>> handlers;
    Director& director = Director::shared();
    Scene* scene = director.getRunningScene();
    if (scene == nullptr || director.isTransitionRunning()) return handlers;
    collect(scene, handlers);
    std::reverse(handlers.begin(), handlers.end());
    return handlers;
}

void TouchDispatcher::touchesBegan(const std::vector<TouchPoint>& touches) {
    if (!enabled_ || touches.empty()) return;
    // A host that reports a touch twice without its end: the first one is cancelled, so its
    // claimer is not left waiting for an end that never comes.
    std::vector<TouchPoint> repeated;
    for (const TouchPoint& point : touches) {
        if (active_.count(point.id) != 0) repeated.push_back(point);
    }
    if (!repeated.empty()) dispatch(Phase::Cancelled, repeated);
    // Taken after the cancellations above, whose handlers may have changed the scene.
    const std::vector<RefPtr<Layer>> handlers = handlersFrontToBack();
    // Keeps the touches alive while handlers use the raw pointers, even if one of them empties
    // active_.
    std::vector<RefPtr<Touch>> held;
    std::vector<Touch*> unclaimed;
    for (const TouchPoint& point : touches) {
        Active active;
        active.touch = Touch::create(point.id, point.location);
        held.push_back(active.touch);
        for (const auto& layer : handlers) {
            if (layer->getTouchMode() != TouchMode::OneByOne || !accepts(layer.get())) continue;
            if (layer->onTouchBegan(active.touch.get())) {
                active.claimer = static_cast<Ref*>(layer.get());
                active.claimed = true;
                break;
            }
        }
        if (!active.claimed) unclaimed.push_back(active.touch.get());
        active_[point.id] = active;
    }
    if (unclaimed.empty()) return;
    for (const auto& layer : handlers) {
        if (layer->getTouchMode() == TouchMode::AllAtOnce && accepts(layer.get()))
            layer->onTouchesBegan(unclaimed);
    }
}

void TouchDispatcher::touchesMoved(const std::vector<TouchPoint>& touches) {
    dispatch(Phase::Moved, touches);
}
void TouchDispatcher::touchesEnded(const std::vector<TouchPoint>& touches) {
    dispatch(Phase::Ended, touches);
}
void TouchDispatcher::touchesCancelled(const std::vector<TouchPoint>& touches) {
    dispatch(Phase::Cancelled, touches);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<TouchPoint>& touches) {
    std::vector<RefPtr<Touch>> held;
    std::vector<Touch*> unclaimed;
    std::vector<std::pair<RefPtr<Layer>, Touch*>> claimed;
    for (const TouchPoint& point : touches) {
        auto it = active_.find(point.id);
        if (it == active_.end()) continue;
        // A copy, because the erase below destroys the map's entry.
        Active active = it->second;
        // Removed before any handler runs, so a handler that turns dispatching off from
        // onTouchEnded doesn't get the same touch cancelled as well.
        if (phase != Phase::Moved) active_.erase(it);
        active.touch->moveTo(point.location);
        held.push_back(active.touch);
        // The flag outlives the weak claimer: a touch whose claimer has gone or stopped accepting
        // is dropped, not passed to the all-at-once layers.
        if (active.claimed) {
            auto* layer = static_cast<Layer*>(active.claimer.get());
            if (accepts(layer)) claimed.emplace_back(layer, active.touch.get());
        } else {
            unclaimed.push_back(active.touch.get());
        }
    }
    for (auto& [layer, touch] : claimed) {
        switch (phase) {
            case Phase::Moved:
                layer->onTouchMoved(touch);
                break;
            case Phase::Ended:
                layer->onTouchEnded(touch);
                break;
            case Phase::Cancelled:
                layer->onTouchCancelled(touch);
                break;
        }
    }
    if (unclaimed.empty()) return;
    // A fresh snapshot, as the claimers' callbacks may have altered the scene.
    for (const auto& layer : handlersFrontToBack()) {
        if (layer->getTouchMode() != TouchMode::AllAtOnce || !accepts(layer.get())) continue;
        switch (phase) {
            case Phase::Moved:
                layer->onTouchesMoved(unclaimed);
                break;
            case Phase::Ended:
                layer->onTouchesEnded(unclaimed);
                break;
            case Phase::Cancelled:
                layer->onTouchesCancelled(unclaimed);
                break;
        }
    }
}

void TouchDispatcher::setDispatchEvents(bool enabled) {
    if (!enabled && enabled_) {
        // Points are copied first because dispatch erases from active_ as it goes. Dispatch
        // doesn't look at enabled_; later moves and ends are ignored because their ids are no
        // longer recorded.
        std::vector<TouchPoint> points;
        for (const auto& [id, active] : active_)
            points.push_back({id, active.touch->getLocation()});
        dispatch(Phase::Cancelled, points);
    }
    enabled_ = enabled;
}

void TouchDispatcher::reset() {
    active_.clear();
    enabled_ = true;
}

}  // namespace engine
