#pragma once
// Reading a whole file with a size cap, telling why it failed. Used inside engine io, where the
// caller writes the one log line and wants the reason in it.

#include <cstddef>
#include <optional>
#include <string>

namespace engine::io_detail {

struct FileReadResult {
    std::optional<std::string> data;
    bool missing = false;  ///< the file does not exist (an optional file is then not an error)
    std::string reason;    ///< why it could not be read, when data is empty
};

/// The file at path (no asset-root lookup), refused when larger than maxBytes.
FileReadResult readWholeFile(const std::string& path, size_t maxBytes);

}  // namespace engine::io_detail
