#pragma once
// A compact text form of a value tree, so a test states a whole plist in one line:
// dictionaries as {key:value,...} in key order, arrays as [a,b], strings quoted.

#include <string>

#include "engine/base/Values.h"

namespace iotest {

inline std::string dump(const engine::Ref* value) {
    using namespace engine;
    if (!value) return "null";
    if (auto* text = dynamic_cast<const String*>(value)) return "\"" + text->text() + "\"";
    if (auto* array = dynamic_cast<const Array*>(value)) {
        std::string out = "[";
        for (const auto& item : *array) out += (out.size() > 1 ? "," : "") + dump(item.get());
        return out + "]";
    }
    if (auto* dict = dynamic_cast<const Dictionary*>(value)) {
        std::string out = "{";
        for (const auto& [key, item] : dict->textEntries())
            out += (out.size() > 1 ? "," : "") + key + ":" + dump(item.get());
        return out + "}";
    }
    if (auto* integer = dynamic_cast<const Integer*>(value))
        return std::to_string(integer->value());
    return "?";
}

/// An XML plist document around one value element.
inline std::string plistOf(const std::string& element) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + element +
           "\n</plist>\n";
}

/// depth arrays nested in each other around one string.
inline std::string nestedArrays(size_t depth) {
    std::string open, close;
    for (size_t i = 0; i < depth; ++i) {
        open += "<array>";
        close += "</array>";
    }
    return plistOf(open + "<string>deep</string>" + close);
}

}  // namespace iotest
