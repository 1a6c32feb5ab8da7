// Fuzzes the plist reader (XML and binary). Besides not crashing, every input must give a tree and
// no log line, or nullptr and exactly one log line; and a tree that was read must write out as XML
// that reads back as the same tree.

#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/io/Plist.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace engine;

namespace {

bool sameTree(const Ref* a, const Ref* b) {
    if (auto* text = dynamic_cast<const String*>(a)) {
        auto* other = dynamic_cast<const String*>(b);
        return other && other->text() == text->text();
    }
    if (auto* array = dynamic_cast<const Array*>(a)) {
        auto* other = dynamic_cast<const Array*>(b);
        if (!other || other->count() != array->count()) return false;
        for (size_t i = 0; i < array->count(); ++i)
            if (!sameTree(array->objectAtIndex(i), other->objectAtIndex(i))) return false;
        return true;
    }
    if (auto* dict = dynamic_cast<const Dictionary*>(a)) {
        auto* other = dynamic_cast<const Dictionary*>(b);
        if (!other || other->count() != dict->count()) return false;
        for (const auto& [key, value] : dict->textEntries())
            if (!sameTree(value.get(), other->objectForKey(key))) return false;
        return true;
    }
    return false;
}

bool holdsZeroByte(const Ref* value) {
    if (auto* text = dynamic_cast<const String*>(value))
        return text->text().find('\0') != std::string::npos;
    if (auto* array = dynamic_cast<const Array*>(value)) {
        for (const auto& item : *array)
            if (holdsZeroByte(item.get())) return true;
    }
    if (auto* dict = dynamic_cast<const Dictionary*>(value)) {
        for (const auto& [key, item] : dict->textEntries())
            if (key.find('\0') != std::string::npos || holdsZeroByte(item.get())) return true;
    }
    return false;
}

void fuzzPlist(const uint8_t* data, size_t size) {
    size_t lines = 0;
    LogSink previous = setLogSink([&](const std::string&) { ++lines; });
    PlistLimits limits;
    limits.maxElements = 50000;  // keeps each run quick; the limit logic is the same at any size
    std::string_view input(reinterpret_cast<const char*>(data), size);
    RefPtr<Ref> root = parsePlistData(input, "fuzz-input", limits);
    fuzzCheck(root ? lines == 0 : lines == 1, "one log line exactly when reading fails");
    if (root) {
        std::string xml = writePlistXml(root.get());
        if (xml.empty()) {
            fuzzCheck(holdsZeroByte(root.get()), "a tree that was read can be written");
        } else {
            PlistLimits roomy = limits;
            roomy.maxBytes = xml.size();
            RefPtr<Ref> again = parsePlistData(xml, "fuzz-rewritten", roomy);
            fuzzCheck(again && sameTree(root.get(), again.get()),
                      "a written tree reads back the same");
        }
    }
    setLogSink(std::move(previous));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzPlist(data, size);
    return 0;
}
