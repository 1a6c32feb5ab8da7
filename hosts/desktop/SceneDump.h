#pragma once
// The scene graph as JSON, for scripted runs and tests. For every node: its type, tag, name,
// z-order, position, anchor point, content size, world bounding box in design points, own and
// effective visibility, own and displayed opacity, and by type a label's text, a sprite's image
// file or frame name and a menu item's enabled state; children in drawing order. The running
// scene is the root; the scenes pushed below it follow, nearest first.

#include <string>

namespace engine {
class Director;
class Node;
}  // namespace engine

/// The node and its subtree as a JSON object.
std::string dumpNode(const engine::Node& node);
/// {"frame": N, "time": seconds, "design": [w, h], "scene": {...} or null, "below": [{...}, ...]}
std::string dumpSceneGraph(const engine::Director& director);
