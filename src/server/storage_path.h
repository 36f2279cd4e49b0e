// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vexalo::server {

// The part of a decoded request path below "/storage/" when it can only name
// something inside the storage folder: relative, "/"-separated, without empty,
// "." or ".." segments, backslashes or NUL. nullopt otherwise.
std::optional<std::string> normalizeStoragePath(std::string_view relative);

enum class DiskLookup { found, missing, outside };

// Resolves a normalized path below `canonicalRoot` on disk, following symbolic
// links: `outside` when the real file lies elsewhere, `missing` when there is
// no regular file.
DiskLookup resolveOnDisk(const std::filesystem::path& canonicalRoot, const std::string& relative,
                         std::filesystem::path& resolved);

}  // namespace vexalo::server
