// The XML plist reader on pugixml: the document is parsed into pugixml's tree, then turned into
// engine values under the reader's limits.

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

#include "engine/io/PlistXml.h"

namespace engine::io_detail {

namespace {

// The four characters XML itself counts as white space; unlike the C library's isspace, the test
// does not depend on the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An empty string counts as blank, which lets an empty true or false element pass.
bool isBlank(const char* text) {
    for (; *text; ++text)
        if (!isSpace(*text)) return false;
    return true;
}

// For text of blanks alone the first loop runs begin up to end, the second does not start, and the
// result is empty.
std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Base64 in a data element is often wrapped and indented; the blanks go, but the text stays base64
// and is not decoded here.
std::string withoutSpaces(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!isSpace(c)) out.push_back(c);
    return out;
}

// A short, printable rendering of text from the document for a log line.
std::string printable(std::string_view text) {
    std::string out;
    // Bytes are counted, not characters: at most 40 are shown, and a two-byte UTF-8 letter becomes
    // two question marks. Line breaks become question marks too, so a message stays on one line.
    for (size_t i = 0; i < text.size() && i < 40; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    }
    if (text.size() > 40) out += "...";
    return out;
}

std::string quoted(std::string_view text) { return "\"" + printable(text) + "\""; }
std::string tag(const char* name) { return "<" + printable(name) + ">"; }

// Turns a parsed XML tree into values. Every failure sets error_ and unwinds with nullptr; the
// caller writes the one log line.
class XmlPlistReader {
  public:
    explicit XmlPlistReader(const PlistLimits& limits) : limits_(limits) {}

    // Checks the shell before any value is built: one root element, named plist, with one element
    // inside. Other nodes beside the root are passed over. The value starts at depth 0 because no
    // container encloses it.
    RefPtr<Ref> readDocument(const pugi::xml_document& document) {
        pugi::xml_node plist;
        for (pugi::xml_node node : document.children()) {
            // The standard plist line only names the public format and is kept by every plist
            // writer; a declaration with an internal subset could define entities: refused.
            if (node.type() == pugi::node_doctype && std::strchr(node.value(), '[') != nullptr)
                return fail("document type declarations with an internal subset are refused");
            if (node.type() != pugi::node_element) continue;
            // pugixml accepts several elements at the top level, so their number has to be checked
            // here.
            if (plist) return fail("more than one root element");
            plist = node;
        }
        if (!plist) return fail("no root element");
        if (std::strcmp(plist.name(), "plist") != 0)
            return fail("root element is " + tag(plist.name()) + ", not <plist>");
        pugi::xml_node value;
        for (pugi::xml_node node : plist.children()) {
            if (isIgnorableText(node)) continue;
            if (node.type() != pugi::node_element) return fail("text outside a value");
            if (value) return fail("<plist> holds more than one value");
            value = node;
        }
        if (!value) return fail("<plist> holds no value");
        return readValue(value, 0);
    }

    const std::string& error() const { return error_; }

  private:
    // With parse_ws_pcdata the line breaks and indentation between tags arrive as text nodes, and
    // the container loops must skip them. A CDATA section is not skipped, even a blank one, and
    // counts as stray text there.
    static bool isIgnorableText(pugi::xml_node node) {
        return node.type() == pugi::node_pcdata && isBlank(node.value());
    }

    RefPtr<Ref> fail(std::string reason) {
        // The first reason is kept. Callers further up mostly just pass nullptr on, so the message
        // names the innermost cause.
        if (error_.empty()) error_ = std::move(reason);
        return nullptr;
    }

    // depth: how many containers enclose this element.
    RefPtr<Ref> readValue(pugi::xml_node element, size_t depth) {
        // One count runs over the whole document and is checked before the value is built. Keys
        // count as well: with a limit of 3, a dict with one key and one value uses it up, and the
        // next element fails.
        if (++elements_ > limits_.maxElements)
            return fail("more than " + std::to_string(limits_.maxElements) + " elements");
        const char* name = element.name();
        bool container = std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0;
        // Checked before recursing, so the limit also bounds the call stack. With maxDepth 2, a
        // dict directly inside the root array passes (1 + 1 = 2), while an array inside that dict
        // fails (2 + 1 = 3).
        if (container && depth + 1 > limits_.maxDepth)
            return fail("nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
        if (std::strcmp(name, "dict") == 0) return readDict(element, depth + 1);
        if (std::strcmp(name, "array") == 0) return readArray(element, depth + 1);

        std::string text;
        if (!readText(element, text)) return nullptr;
        // Strings keep their blanks as written. Numbers and dates below lose only the outer ones
        // and remain strings, so their format is not checked here.
        if (std::strcmp(name, "string") == 0) return makeRef<String>(text);
        if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0 ||
            std::strcmp(name, "date") == 0)
            return makeRef<String>(trimmed(text));
        if (std::strcmp(name, "data") == 0) return makeRef<String>(withoutSpaces(text));
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            if (!isBlank(text.c_str())) return fail(tag(name) + " holds text");
            // The element's own name is the value, so booleans come out as the strings "true" and
            // "false".
            return makeRef<String>(name);
        }
        return fail("unknown element " + tag(name));
    }

    // The character content of a scalar element; an element inside it is an error.
    bool readText(pugi::xml_node element, std::string& text) {
        for (pugi::xml_node node : element.children()) {
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                // A CDATA section splits the text into several nodes, so the pieces are appended
                // in document order.
                text += node.value();
            } else if (node.type() == pugi::node_element) {
                fail(tag(node.name()) + " inside " + tag(element.name()));
                return false;
            }
        }
        return true;
    }

    RefPtr<Ref> readArray(pugi::xml_node element, size_t depth) {
        auto array = makeRef<Array>();
        for (pugi::xml_node node : element.children()) {
            if (isIgnorableText(node)) continue;
            if (node.type() != pugi::node_element)
                return fail("text between the items of an <array>");
            RefPtr<Ref> item = readValue(node, depth);
            // One bad item fails the whole array; the items read so far go with it and no partial
            // result reaches the caller.
            if (!item) return nullptr;
            array->addObject(item.get());
        }
        return array;
    }

    RefPtr<Ref> readDict(pugi::xml_node element, size_t depth) {
        auto dict = makeRef<Dictionary>();
        // Keys and values alternate. haveKey tells which of the two must come next, and keyText
        // carries the key over to its value.
        bool haveKey = false;
        std::string keyText;
        for (pugi::xml_node node : element.children()) {
            if (isIgnorableText(node)) continue;
            if (node.type() != pugi::node_element)
                return fail("text between the entries of a <dict>");
            if (!haveKey) {
                if (std::strcmp(node.name(), "key") != 0)
                    return fail(tag(node.name()) + " where a <key> belongs");
                // Keys do not go through readValue, so they are counted here against the same
                // limit.
                if (++elements_ > limits_.maxElements)
                    return fail("more than " + std::to_string(limits_.maxElements) + " elements");
                // readText appends, so without this a key "b" after a key "a" would be read as
                // "ab".
                keyText.clear();
                if (!readText(node, keyText)) return nullptr;
                haveKey = true;
                continue;
            }
            // Two keys in a row: caught here to name the key that lacks a value, where readValue
            // would only report an unknown element.
            if (std::strcmp(node.name(), "key") == 0)
                return fail("key " + quoted(keyText) + " has no value");
            RefPtr<Ref> value = readValue(node, depth);
            if (!value) return nullptr;
            dict->setObject(value.get(), keyText);
            haveKey = false;
        }
        // The children can also run out right after a key, which the check inside the loop does
        // not see.
        if (haveKey) return fail("key " + quoted(keyText) + " has no value");
        return dict;
    }

    // Held by reference, so the limits must outlive the reader; in readXmlPlist the reader is a
    // local and ends before the call returns.
    const PlistLimits& limits_;
    size_t elements_ = 0;
    std::string error_;
};

}  // namespace

// Returns a value with an empty error, or null with the reason in error. The error string is
// overwritten on success too, so an old message does not survive.
RefPtr<Ref> readXmlPlist(std::string_view data, const PlistLimits& limits, std::string& error) {
    pugi::xml_document document;
    // parse_doctype keeps a DOCTYPE as a node so that it can be refused; parse_ws_pcdata keeps a
    // string of blanks as what it is instead of an empty string.
    unsigned options = pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata;
    // load_buffer parses a copy of its own, so data is left unchanged and needs no terminating
    // zero.
    pugi::xml_parse_result parsed = document.load_buffer(data.data(), data.size(), options);
    if (!parsed) {
        error = std::string("malformed XML at byte ") + std::to_string(parsed.offset) + ": " +
                parsed.description();
        return {};
    }
    XmlPlistReader reader(limits);
    RefPtr<Ref> root = reader.readDocument(document);
    error = reader.error();
    return root;
}

}  // namespace engine::io_detail
