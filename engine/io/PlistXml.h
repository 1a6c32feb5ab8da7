#pragma once
// The XML property-list format, read into engine values by the XML backend
// (engine/backends/pugixml); the format's rules are in Plist.h.

#include <string>
#include <string_view>

#include "engine/io/Plist.h"

namespace engine::io_detail {

/// The root object of an XML plist, or nullptr with error set to the reason.
RefPtr<Ref> readXmlPlist(std::string_view data, const PlistLimits& limits, std::string& error);

}  // namespace engine::io_detail
