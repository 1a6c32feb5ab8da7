#pragma once
// UTF-8 as text from outside (a keyboard, a host) must be before it is counted or kept: well
// formed, with no overlong form, no surrogate and nothing past U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// The longest encoding of one character.
inline constexpr std::size_t kMaxUtf8CharBytes = 4;

/// text with every byte that does not belong to a well-formed character dropped.
std::string validUtf8(std::string_view text);

/// The number of characters of valid UTF-8 text (its lead bytes).
std::size_t utf8Length(std::string_view text);

/// The characters of text, each byte that does not start a well-formed character read as
/// U+FFFD (the replacement character).
std::u32string decodeUtf8(std::string_view text);

/// Characters as UTF-8 (each is taken to be a character: no surrogate, nothing past U+10FFFF).
std::string encodeUtf8(std::u32string_view characters);

/// Valid UTF-8 text cut to at most limit characters.
std::string utf8Prefix(std::string_view text, std::size_t limit);

}  // namespace engine
