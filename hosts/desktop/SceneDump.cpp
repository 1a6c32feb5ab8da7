#include "hosts/desktop/SceneDump.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// Appends text as a JSON string; bytes that are not UTF-8 become U+FFFD.
void appendString(std::string& out, const std::string& text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            const int length = c >= 0xF0 && c <= 0xF4  ? 4
                               : c >= 0xE0             ? 3
                               : c >= 0xC2 && c < 0xE0 ? 2
                                                       : 0;
            bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
            for (int k = 1; valid && k < length; ++k)
                valid = (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) &
                         0xC0) == 0x80;
            if (valid) {
                out.append(text, i, static_cast<std::size_t>(length));
                i += static_cast<std::size_t>(length);
            } else {
                out += "\xEF\xBF\xBD";
                ++i;
            }
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.3f", value);
        std::string trimmed(text);
        while (trimmed.back() == '0') trimmed.pop_back();
        if (trimmed.back() == '.') trimmed.pop_back();
        out += trimmed == "-0" ? "0" : trimmed;
        return;
    }
    out += std::string(text) == "-0" ? "0" : text;
}

class Writer {
  public:
    std::string out;

    void key(const char* name) {
        if (!first_) out += ',';
        first_ = false;
        appendString(out, name);
        out += ':';
    }
    void open() {
        out += '{';
        first_ = true;
    }
    void close() {
        out += '}';
        first_ = false;
    }
    void field(const char* name, const std::string& text) {
        key(name);
        appendString(out, text);
    }
    void field(const char* name, double value) {
        key(name);
        appendNumber(out, value);
    }
    void field(const char* name, bool value) {
        key(name);
        out += value ? "true" : "false";
    }
    void numbers(const char* name, std::initializer_list<double> values) {
        key(name);
        out += '[';
        bool firstValue = true;
        for (double v : values) {
            if (!firstValue) out += ',';
            firstValue = false;
            appendNumber(out, v);
        }
        out += ']';
    }

    void node(const engine::Node& node) {
        using namespace engine;
        open();
        field("type", std::string(node.typeName()));
        field("tag", static_cast<double>(node.getTag()));
        field("name", node.getName());
        field("z", static_cast<double>(node.getZOrder()));
        numbers("position", {node.getPositionX(), node.getPositionY()});
        numbers("anchor", {node.getAnchorPoint().x, node.getAnchorPoint().y});
        const Size size = node.getContentSize();
        numbers("size", {size.width, size.height});
        const Rect box =
            node.nodeToWorldTransform().applyToRect(Rect(0, 0, size.width, size.height));
        numbers("box", {box.minX(), box.minY(), box.size.width, box.size.height});
        field("visible", node.isVisible());
        field("visibleInTree", node.isVisibleInTree());
        field("opacity", static_cast<double>(node.getOpacity()));
        field("displayedOpacity", static_cast<double>(node.getDisplayedOpacity()));
        typed(node);
        key("children");
        out += '[';
        bool firstChild = true;
        for (const RefPtr<Node>& child : node.getChildren()) {
            if (!firstChild) out += ',';
            firstChild = false;
            this->node(*child);
        }
        out += ']';
        first_ = false;
        close();
    }

  private:
    void typed(const engine::Node& node) {
        using namespace engine;
        if (const auto* label = dynamic_cast<const Label*>(&node))
            field("text", label->getString());
        if (const auto* atlas = dynamic_cast<const LabelAtlas*>(&node)) {
            field("text", atlas->getString());
            field("image", atlas->charMapFile());
        }
        if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
            if (!sprite->textureName().empty()) field("image", sprite->textureName());
            if (!sprite->frameName().empty()) field("frame", sprite->frameName());
            field("empty", sprite->isEmpty());
        }
        if (const auto* item = dynamic_cast<const MenuItem*>(&node))
            field("enabled", item->isEnabled());
        if (const auto* menu = dynamic_cast<const Menu*>(&node))
            field("enabled", menu->isEnabled());
        if (const auto* transition = dynamic_cast<const TransitionScene*>(&node)) {
            field("progress", static_cast<double>(transition->getProgress()));
            key("inScene");
            scene(transition->getInScene());
            key("outScene");
            scene(transition->getOutScene());
        }
    }
    void scene(const engine::Scene* scene) {
        if (scene == nullptr) {
            out += "null";
            first_ = false;
        } else {
            node(*scene);
        }
    }
    bool first_ = true;
};

}  // namespace

std::string dumpNode(const engine::Node& node) {
    Writer writer;
    writer.node(node);
    return writer.out;
}

std::string dumpSceneGraph(const engine::Director& director) {
    Writer writer;
    writer.open();
    writer.field("frame", static_cast<double>(director.getTotalFrames()));
    writer.field("time", director.getTotalTime());
    writer.numbers("design", {director.getWinSize().width, director.getWinSize().height});
    writer.key("scene");
    const engine::Scene* running = director.getRunningScene();
    if (running != nullptr)
        writer.node(*running);
    else
        writer.out += "null";
    writer.key("below");
    writer.out += '[';
    const auto& stack = director.sceneStack();
    bool first = true;
    // The top of the stack is what runs (or is about to); the rest lie below it, nearest first.
    for (std::size_t i = stack.size(); i-- > 0;) {
        const engine::Scene* scene = stack[i].get();
        if (i + 1 == stack.size() || scene == running) continue;
        if (!first) writer.out += ',';
        first = false;
        writer.node(*scene);
    }
    writer.out += ']';
    writer.close();
    return writer.out;
}
