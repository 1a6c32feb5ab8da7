#pragma once
// The binary property-list format ("bplist00"), read into the same values as the XML one.

#include <string>
#include <string_view>

#include "engine/io/Plist.h"

namespace engine::io_detail {

/// The root object of a binary plist, or nullptr with error set to the reason.
RefPtr<Ref> readBinaryPlist(std::string_view data, const PlistLimits& limits, std::string& error);

/// Standard Base64 (RFC 4648) with padding, as binary plist data appears in XML.
std::string base64Encode(std::string_view bytes);

}  // namespace engine::io_detail
