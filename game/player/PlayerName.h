#pragma once
// PlayerName: the display name as the score service takes it. A name is cleaned wherever it is
// typed, set or loaded: bytes that are not well-formed UTF-8, control characters (C0, DEL, C1)
// and characters an XML reply cannot carry (U+FFFE, U+FFFF) are removed, white space is trimmed
// from both ends, and it is cut to the service's 60 characters. A name the service would refuse
// would otherwise lose every later match's result.

#include <cstddef>
#include <string>
#include <string_view>

namespace PlayerName {

/// The most characters a name has (the service's limit, and the name dialog's).
inline constexpr std::size_t kMaxCharacters = 60;

/// name cleaned as above; empty when nothing of it is left.
std::string clean(std::string_view name);

}  // namespace PlayerName
