/*
 * Turns property list bytes into a tree of Ref objects and such a tree back into XML text. Reading
 * picks the binary or the XML parser from the first bytes, and the file functions pass through the
 * same parsePlistData(), which logs the reason when parsing fails. Writing walks the tree
 * recursively and gives up as a whole when it meets something it cannot express.
 */
#include "engine/io/Plist.h"

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/io/FileRead.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PlistBinary.h"
#include "engine/io/PlistXml.h"

namespace engine {

namespace {

// Only these six bytes are compared; what follows them is left to the binary reader.
constexpr std::string_view kBinaryMagic = "bplist";

// UTF-16 and UTF-32 text (with a byte-order mark, or "<" with zero bytes beside it), where zero
// bytes belong to the characters; the parser converts it to UTF-8.
bool isWideText(std::string_view data) {
    if (data.size() < 2) return false;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
    // "<" is 3C 00 in little-endian UTF-16 and 00 3C in big-endian, so a zero in either of the
    // first two bytes marks wide text even without a byte-order mark.
    return (byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE) ||
           byte(0) == 0 || byte(1) == 0;
}

// Works in one pass, so the ampersands it inserts are not escaped again: a<b&c becomes
// a&lt;b&amp;c.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#13;";
                break;  // would otherwise become \n when read back
            default:
                out.push_back(c);
        }
    }
}

class XmlPlistWriter {
  public:
    // Appends value and everything below it to out_. A null pointer fails every cast and ends in
    // the final else, so a null item makes the write fail like an unsupported type. On false, out_
    // holds a partial document that must be thrown away.
    bool write(const Ref* value, int indent) {
        if (auto* text = dynamic_cast<const String*>(value)) {
            if (!representable(text->text())) return false;
            line(indent, "<string>");
            appendEscaped(out_, text->text());
            // The closing tag follows the text directly, because a line break or indent inside the
            // element would become part of the string.
            out_ += "</string>\n";
        } else if (auto* integer = dynamic_cast<const Integer*>(value)) {
            line(indent, "<integer>" + std::to_string(integer->value()) + "</integer>\n");
        } else if (auto* real = dynamic_cast<const Double*>(value)) {
            char buffer[40];
            // Seventeen significant digits let the same double be read back.
            std::snprintf(buffer, sizeof buffer, "%.17g", real->value());
            line(indent, std::string("<real>") + buffer + "</real>\n");
        } else if (auto* array = dynamic_cast<const Array*>(value)) {
            line(indent, "<array>\n");
            for (const auto& item : *array)
                if (!write(item.get(), indent + 1)) return false;
            line(indent, "</array>\n");
        } else if (auto* dict = dynamic_cast<const Dictionary*>(value)) {
            line(indent, "<dict>\n");
            // Keys are text in XML, so integer key 7 is written as <key>7</key>. Integer keys come
            // first, then the text keys.
            for (intptr_t key : dict->allIntKeys())
                if (!writeEntry(std::to_string(key), dict->objectForKey(key), indent + 1))
                    return false;
            for (const auto& [key, item] : dict->textEntries())
                if (!writeEntry(key, item.get(), indent + 1)) return false;
            line(indent, "</dict>\n");
        } else {
            return false;
        }
        return true;
    }

    std::string& text() { return out_; }

  private:
    // XML has no way to write a zero byte, not even as a character reference.
    static bool representable(const std::string& text) {
        return text.find('\0') == std::string::npos;
    }

    bool writeEntry(const std::string& key, const Ref* value, int indent) {
        if (!representable(key)) return false;
        line(indent, "<key>");
        appendEscaped(out_, key);
        out_ += "</key>\n";
        // Key and value are siblings inside the dict, hence the same indent for both.
        return write(value, indent);
    }

    void line(int indent, const std::string& text) {
        out_.append(static_cast<size_t>(indent), '\t');
        out_ += text;
    }

    std::string out_;
};

}  // namespace

RefPtr<Ref> parsePlistData(std::string_view data, const std::string& sourceName,
                           const PlistLimits& limits) {
    // Checked before any parsing; data of exactly maxBytes is still accepted.
    if (data.size() > limits.maxBytes) {
        log("plist: %s: larger than %zu bytes", sourceName.c_str(), limits.maxBytes);
        return {};
    }
    RefPtr<Ref> root;
    std::string error;
    // substr shortens itself to the data there is, so input under six bytes simply fails to match
    // and, if it has no stray zero byte, goes to the XML reader.
    if (data.substr(0, kBinaryMagic.size()) == kBinaryMagic) {
        root = io_detail::readBinaryPlist(data, limits, error);
    } else if (!isWideText(data) && data.find('\0') != std::string_view::npos) {
        // XML has no zero bytes; the parser would stop at one and read a shorter document.
        error = "holds a zero byte";
    } else {
        root = io_detail::readXmlPlist(data, limits, error);
    }
    if (!root)
        log("plist: %s: %s", sourceName.c_str(), error.empty() ? "unreadable" : error.c_str());
    return root;
}

Ref* readPlistData(std::string_view data, const std::string& sourceName,
                   const PlistLimits& limits) {
    RefPtr<Ref> root = parsePlistData(data, sourceName, limits);
    if (!root) return nullptr;
    // The local RefPtr drops its reference on return. This extra retain, balanced by the
    // autorelease, keeps the tree alive for the caller, who must retain it to hold on to it for
    // longer.
    root->retain();
    root->autorelease();
    return root.get();
}

Ref* readPlistFile(const std::string& name, const PlistLimits& limits) {
    std::string path = FileUtils::shared().fullPathForFilename(name);
    // The same cap applies while reading, so an oversized file is refused before it is parsed.
    io_detail::FileReadResult file = io_detail::readWholeFile(path, limits.maxBytes);
    if (!file.data) {
        log("plist: %s: cannot read: %s", path.c_str(), file.reason.c_str());
        return nullptr;
    }
    return readPlistData(*file.data, path, limits);
}

Dictionary* readPlistDictionary(const std::string& name) {
    Ref* root = readPlistFile(name);
    if (!root) return nullptr;
    // The cast adds no reference: the result is the same autoreleased object.
    auto* dict = dynamic_cast<Dictionary*>(root);
    if (!dict)
        log("plist: %s: the root is not a dictionary",
            FileUtils::shared().fullPathForFilename(name).c_str());
    return dict;
}

std::string writePlistXml(const Ref* root) {
    XmlPlistWriter writer;
    // A null root or a failed write gives an empty string, never a truncated document.
    if (!root || !writer.write(root, 0)) return {};
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + writer.text() +
           "</plist>\n";
}

}  // namespace engine
