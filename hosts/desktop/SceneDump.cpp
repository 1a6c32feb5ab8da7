/*
 * Writes the scene graph as compact JSON for tools and people to read. dumpSceneGraph puts the
 * director's clock and design size first, then the running scene, then the scenes waiting below it
 * on the stack; dumpNode writes a single subtree. Both go through nodeJson, which records the
 * properties shared by all nodes, adds keys for the kinds it recognises and recurses into the
 * children. Reading the tree changes nothing in it.
 */
#include "hosts/desktop/SceneDump.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using Json = nlohmann::ordered_json;  // keys in the order written, as readers of a dump expect

// A number as a dump shows it: whole numbers as integers, others to three decimals, not-finite
// values as null, never "-0".
Json number(double value) {
    if (!std::isfinite(value)) return nullptr;
    // The cast to an integer is also what drops the sign of -0.0.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return static_cast<std::int64_t>(value);
    // 1.23456 becomes 1235 / 1000 = 1.235. Rounding can also produce a whole number, as 2.9996
    // gives 3 and -0.0004 gives -0, so the next line tests for that again.
    const double rounded = std::round(value * 1000) / 1000;
    if (rounded == std::floor(rounded)) return static_cast<std::int64_t>(rounded);
    return rounded;
}

Json numbers(std::initializer_list<double> values) {
    Json list = Json::array();
    for (double value : values) list.push_back(number(value));
    return list;
}

// Declared early because the two functions call each other: a transition node holds scenes, and a
// scene is written as a node.
Json sceneOrNull(const engine::Scene* scene);

// The type checks below are separate ifs, not a chain, so a node gets the keys of each kind it
// matches. Keys that belong to one kind are absent from other nodes rather than null.
Json nodeJson(const engine::Node& node) {
    using namespace engine;
    Json out;
    out["type"] = node.typeName();
    out["tag"] = node.getTag();
    out["name"] = node.getName();
    out["z"] = node.getZOrder();
    out["position"] = numbers({node.getPositionX(), node.getPositionY()});
    out["anchor"] = numbers({node.getAnchorPoint().x, node.getAnchorPoint().y});
    const Size size = node.getContentSize();
    out["size"] = numbers({size.width, size.height});
    // size is the node's own content size; box is that same rectangle carried through the
    // node-to-world transform, so the boxes of nodes with different parents can be compared.
    const Rect box = node.nodeToWorldTransform().applyToRect(Rect(0, 0, size.width, size.height));
    out["box"] = numbers({box.minX(), box.minY(), box.size.width, box.size.height});
    out["visible"] = node.isVisible();
    out["visibleInTree"] = node.isVisibleInTree();
    out["opacity"] = node.getOpacity();
    out["displayedOpacity"] = node.getDisplayedOpacity();
    if (const auto* label = dynamic_cast<const Label*>(&node)) {
        out["text"] = label->getString();
        // What a legibility check needs: the text's size and colour, and its width on one line
        // as the renderer measures it.
        out["fontSize"] = number(label->getFontSize());
        const Color3B colour = label->getDisplayedColor();
        out["color"] = Json::array({colour.r, colour.g, colour.b});
        // A copy, so that clearing the box to measure without wrapping leaves the label's own
        // style as it is.
        TextStyle oneLine = label->getTextStyle();
        oneLine.box = Size();
        // Without a render backend the width is only an estimate from the font size, so textWidth
        // may differ between runs with and without one.
        RenderBackend* renderer = Director::shared().getRenderBackend();
        const Size measured = renderer ? renderer->measureText(label->getString(), oneLine)
                                       : estimateTextSize(label->getString(), oneLine.fontSize);
        out["textWidth"] = number(measured.width);
        const TextStyle& style = label->getTextStyle();
        out["hAlign"] = style.hAlign == HAlign::Left    ? "left"
                        : style.hAlign == HAlign::Right ? "right"
                                                        : "center";
        out["vAlign"] = style.vAlign == VAlign::Top      ? "top"
                        : style.vAlign == VAlign::Bottom ? "bottom"
                                                         : "center";
    }
    // A colour layer shades what was drawn before it (a dialog's backdrop).
    if (dynamic_cast<const LayerColor*>(&node)) out["shade"] = true;
    if (const auto* atlas = dynamic_cast<const LabelAtlas*>(&node)) {
        out["text"] = atlas->getString();
        out["image"] = atlas->charMapFile();
    }
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        // An empty texture or frame name leaves its key out, so a reader must allow for both being
        // missing.
        if (!sprite->textureName().empty()) out["image"] = sprite->textureName();
        if (!sprite->frameName().empty()) out["frame"] = sprite->frameName();
        out["empty"] = sprite->isEmpty();
    }
    if (const auto* item = dynamic_cast<const MenuItem*>(&node)) out["enabled"] = item->isEnabled();
    if (const auto* menu = dynamic_cast<const Menu*>(&node)) out["enabled"] = menu->isEnabled();
    if (const auto* transition = dynamic_cast<const TransitionScene*>(&node)) {
        // Both scenes of a running transition are written in full under it, or as null where there
        // is none.
        out["progress"] = number(transition->getProgress());
        out["inScene"] = sceneOrNull(transition->getInScene());
        out["outScene"] = sceneOrNull(transition->getOutScene());
    }
    // Starts as an array so that a leaf shows [] and not null, which is what a default Json value
    // would give.
    Json children = Json::array();
    for (const RefPtr<Node>& child : node.getChildren()) children.push_back(nodeJson(*child));
    out["children"] = std::move(children);
    return out;
}

// Keeps the key in the dump with a null value when there is no scene, for instance when none is
// running.
Json sceneOrNull(const engine::Scene* scene) {
    return scene != nullptr ? nodeJson(*scene) : Json(nullptr);
}

// Compact JSON; bytes that are not UTF-8 become U+FFFD.
std::string text(const Json& json) {
    // The library's default handler throws on invalid UTF-8, so one odd label text would otherwise
    // cost the whole dump.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string dumpNode(const engine::Node& node) { return text(nodeJson(node)); }

std::string dumpSceneGraph(const engine::Director& director) {
    Json out;
    out["frame"] = director.getTotalFrames();
    out["time"] = number(director.getTotalTime());
    out["design"] = numbers({director.getWinSize().width, director.getWinSize().height});
    const engine::Scene* running = director.getRunningScene();
    out["scene"] = sceneOrNull(running);
    Json below = Json::array();
    const auto& stack = director.sceneStack();
    // The top of the stack is what runs (or is about to); the rest lie below it, nearest first.
    for (std::size_t i = stack.size(); i-- > 0;) {
        const engine::Scene* scene = stack[i].get();
        // Just after a push, with A running and B on top of it, B is skipped as the top and A
        // because "scene" already shows it, so "below" is empty. With three scenes and the top one
        // running, the loop lists index 1, then 0.
        if (i + 1 == stack.size() || scene == running) continue;
        below.push_back(nodeJson(*scene));
    }
    out["below"] = std::move(below);
    return text(out);
}
