#include "engine/scene/KeyNavigation.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

constexpr Color4B kRingColour{255, 214, 40, 255};
constexpr float kRingWidth = 3;
// Rows of buttons: centres within this many points of each other read as one row.
constexpr float kRowTolerance = 12;

// Children in drawing order: below z 0, the node itself, then the rest, each stable by z.
void inDrawingOrder(Node* node, std::vector<Node*>& out) {
    std::vector<std::pair<int, Node*>> children;
    int index = 0;
    for (const RefPtr<Node>& child : node->getChildren())
        children.emplace_back(index++, child.get());
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return a.second->getZOrder() < b.second->getZOrder();
    });
    for (const auto& [i, child] : children)
        if (child->getZOrder() < 0) inDrawingOrder(child, out);
    out.push_back(node);
    for (const auto& [i, child] : children)
        if (child->getZOrder() >= 0) inDrawingOrder(child, out);
}

bool isDialogBackdrop(Node* node) {
    auto* layer = dynamic_cast<LayerColor*>(node);
    if (!layer || !layer->isTouchEnabled() || !layer->isVisibleInTree()) return false;
    const Size win = sceneHost().getWinSize();
    const Rect box = layer->nodeToWorldTransform().applyToRect(
        Rect(0, 0, layer->getContentSize().width, layer->getContentSize().height));
    return box.size.width >= win.width && box.size.height >= win.height;
}

bool isReachable(Node* node) {
    if (auto* control = dynamic_cast<KeyControl*>(node))
        return control->takesKeys() && node->isVisibleInTree();
    auto* item = dynamic_cast<MenuItem*>(node);
    if (!item || !item->isEnabled() || !item->isVisibleInTree()) return false;
    auto* menu = dynamic_cast<Menu*>(item->getParent());
    return !menu || menu->isEnabled();
}

Point centreOf(Node* node) {
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Point(size.width / 2, size.height / 2));
}

// What the ring frames, in the item's own space: its content box, and for a control (a slider,
// a switch) also the parts that stand out of it (a slider's thumb over its track), with a gap.
Rect focusBox(const Node* item) {
    const Size size = item->getContentSize();
    if (dynamic_cast<const KeyControl*>(item) == nullptr) return {{0, 0}, size};
    float left = 0, bottom = 0, right = size.width, top = size.height;
    for (const RefPtr<Node>& child : item->getChildren()) {
        const Rect part = child->getBoundingBox();
        left = std::min(left, part.minX());
        bottom = std::min(bottom, part.minY());
        right = std::max(right, part.maxX());
        top = std::max(top, part.maxY());
    }
    constexpr float kGap = 2;
    return {{left - kGap, bottom - kGap}, {right - left + 2 * kGap, top - bottom + 2 * kGap}};
}

bool saysCancel(std::string word) {
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word.find("close") != std::string::npos || word.find("cancel") != std::string::npos ||
           word.find("back") != std::string::npos;
}

// A button that closes: its name, its menu's name or its picture's file says so.
bool isCancelButton(Node* node) {
    auto* item = dynamic_cast<MenuItem*>(node);
    if (!item) return false;
    if (saysCancel(item->getName())) return true;
    if (Node* menu = item->getParent(); menu && saysCancel(menu->getName())) return true;
    auto* pictured = dynamic_cast<MenuItemSprite*>(item);
    auto* picture = pictured ? dynamic_cast<Sprite*>(pictured->getNormalImage()) : nullptr;
    return picture && (saysCancel(picture->textureName()) || saysCancel(picture->frameName()));
}

}  // namespace

std::vector<Node*> KeyNavigation::reachableItems(Node** dialog) {
    std::vector<Node*> items;
    if (dialog) *dialog = nullptr;
    Scene* scene = sceneHost().getRunningScene();
    if (!scene) return items;
    std::vector<Node*> nodes;
    inDrawingOrder(scene, nodes);
    for (Node* node : nodes) {
        if (isDialogBackdrop(node)) {
            // A dialog in front: what was drawn before it cannot be pressed.
            items.clear();
            if (dialog) *dialog = node;
            continue;
        }
        if (isReachable(node)) items.push_back(node);
    }
    // Reading order: rows from the top, each left to right.
    std::stable_sort(items.begin(), items.end(), [](Node* a, Node* b) {
        const Point pa = centreOf(a), pb = centreOf(b);
        if (std::abs(pa.y - pb.y) > kRowTolerance) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return items;
}

Node* KeyNavigation::focused() const {
    Node* item = focus_.get();
    if (!item) return nullptr;
    const std::vector<Node*> items = reachableItems();
    return std::find(items.begin(), items.end(), item) != items.end() ? item : nullptr;
}

bool KeyNavigation::press(NavKey key) {
    Node* dialog = nullptr;
    const std::vector<Node*> items = reachableItems(&dialog);
    Node* current = focused();
    // A focus that can no longer be pressed (a dialog came over it, it went away) shows no more.
    if (!current && ring_.get()) focus(nullptr);
    switch (key) {
        case NavKey::Left:
        case NavKey::Right:
            if (auto* control = dynamic_cast<KeyControl*>(current);
                control && control->stepByKey(key == NavKey::Left ? -1 : 1))
                return true;
            return move(key == NavKey::Left ? NavKey::Previous : NavKey::Next, items, current);
        case NavKey::Next:
        case NavKey::Previous:
            return move(key, items, current);
        case NavKey::Confirm:
            if (current) return pressItem(current);
            if (auto* answering = dynamic_cast<KeyAnswering*>(dialog);
                answering && answering->answerKey(true))
                return true;
            if (dialog && items.size() == 1) return pressItem(items.front());
            return false;
        case NavKey::Cancel:
            if (auto* answering = dynamic_cast<KeyAnswering*>(dialog);
                answering && answering->answerKey(false))
                return true;
            // A dialog's, or a screen's own (a pushed screen's back button).
            for (Node* item : items) {
                if (isCancelButton(item)) return pressItem(item);
            }
            return false;
    }
    return false;
}

bool KeyNavigation::move(NavKey key, const std::vector<Node*>& items, Node* current) {
    if (items.empty()) return false;
    auto at = std::find(items.begin(), items.end(), current);
    std::size_t index = 0;
    if (at != items.end()) {
        const std::size_t here = static_cast<std::size_t>(at - items.begin());
        index = key == NavKey::Next ? (here + 1) % items.size()
                                    : (here + items.size() - 1) % items.size();
    } else if (key == NavKey::Previous) {
        index = items.size() - 1;
    }
    focus(items[index]);
    return true;
}

void KeyNavigation::focus(Node* item) {
    if (Node* ring = ring_.get()) ring->removeFromParentAndCleanup(true);
    ring_ = nullptr;
    focus_ = item;
    if (!item) return;
    // The ring is the item's own child: it moves, shows and goes with the item.
    const Rect box = focusBox(item);
    const Point at = box.origin;
    const Size size = box.size;
    Node* ring = Node::create();
    ring->setName("keyFocus");
    const Rect edges[] = {
        {{at.x - kRingWidth, at.y - kRingWidth}, {size.width + 2 * kRingWidth, kRingWidth}},
        {{at.x - kRingWidth, box.maxY()}, {size.width + 2 * kRingWidth, kRingWidth}},
        {{at.x - kRingWidth, at.y}, {kRingWidth, size.height}},
        {{box.maxX(), at.y}, {kRingWidth, size.height}}};
    for (const Rect& edge : edges) {
        LayerColor* bar = LayerColor::create(kRingColour, edge.size.width, edge.size.height);
        bar->setPosition(edge.origin);
        ring->addChild(bar);
    }
    item->addChild(ring, kRingZOrder);
    ring_ = ring;
}

bool KeyNavigation::pressItem(Node* node) {
    if (auto* control = dynamic_cast<KeyControl*>(node)) return control->pressByKey();
    auto* item = dynamic_cast<MenuItem*>(node);
    if (!item) return false;
    const RefPtr<MenuItem> held(item);
    item->selected();
    item->unselected();
    item->activate();
    return true;
}

}  // namespace engine
