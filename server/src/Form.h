#pragma once
// Strict reading of an application/x-www-form-urlencoded body: "name=value" pairs joined by "&",
// "+" for a space, "%XX" for any byte. Anything else (a stray "%", a pair without "=", a repeated
// name) makes the whole body unreadable; no partial result is ever used.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace scores {

using Form = std::map<std::string, std::string, std::less<>>;

/// The decoded fields, or nothing when the body is not a well-formed form.
std::optional<Form> parseForm(std::string_view body);

/// A value written for a form body: letters, digits and "-_.~" as they are, every other byte as
/// "%XX"; parseForm reads it back unchanged.
std::string encodeFormValue(std::string_view value);

/// A decimal 32-bit signed integer with nothing around it ("-0" and "+5" are refused too).
std::optional<int32_t> parseInt32(std::string_view text);

/// Whether text is valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);
/// Code points in valid UTF-8 text.
size_t utf8Length(std::string_view text);
/// Whether text holds a control character (below U+0020 or U+007F), which XML replies cannot carry.
bool hasControlCharacter(std::string_view text);
/// Whether valid UTF-8 text can stand in an XML reply as it is: every character in XML's Char
/// production (no C0 control but tab, newline and return, no surrogate, neither U+FFFE nor
/// U+FFFF), and no control character at all (nor U+007F), as a name shown to players must not.
bool isXmlText(std::string_view text);
/// The text with every character isXmlText refuses (or any byte that is not UTF-8) replaced by
/// U+FFFD, for text stored before it was checked.
std::string xmlText(std::string_view text);

}  // namespace scores
