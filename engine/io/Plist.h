#pragma once
// XML property lists into engine values: dict → Dictionary (text keys), array → Array, every scalar
// (string, integer, real, true, false, date, data) → String. Hostile input is bounded: a document
// type declaration is refused, nesting depth and element count and size have limits; anything over
// them or malformed gives nullptr and one log line naming the source. Binary plists ("bplist00")
// are read too, into the same values, under the same limits.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/base/Values.h"

namespace engine {

struct PlistLimits {
    size_t maxBytes = 16u << 20;
    size_t maxDepth = 64;
    size_t maxElements = 1u << 20;
};

/// The root object of a plist held in memory, owned by the caller (not autoreleased), or nullptr.
/// sourceName is for logs.
RefPtr<Ref> parsePlistData(std::string_view data, const std::string& sourceName,
                           const PlistLimits& limits = {});
/// The root object of a plist held in memory (autoreleased), or nullptr. sourceName is for logs.
Ref* readPlistData(std::string_view data, const std::string& sourceName,
                   const PlistLimits& limits = {});
/// The root object of a plist file (a name relative to the asset root, or a path), or nullptr.
Ref* readPlistFile(const std::string& name, const PlistLimits& limits = {});
/// readPlistFile when the root is a dictionary, else nullptr (logged).
Dictionary* readPlistDictionary(const std::string& name);

/// Writes a value tree (Dictionary/Array/String/Integer/Double) as an XML plist without a DOCTYPE;
/// empty text when root is null, the tree holds another kind of object, or a text holds a zero
/// byte (which XML cannot carry).
std::string writePlistXml(const Ref* root);

}  // namespace engine
