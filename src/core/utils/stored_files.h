// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vexalo {

// Stored paths are "/" followed by a path relative to the working directory
// inside the storage folder ("/storage/contents/12/book.pdf"), as the engine
// writes them. These lookups are what every reader of a stored file uses; a
// value that would reach a file outside the storage folder (through "..", a
// symbolic link, or an absolute path elsewhere) finds nothing, whatever the
// database holds.

// An attachment's file: the first character dropped, the rest resolved
// against `folder`. The canonical path of an existing regular file, or empty.
std::optional<std::filesystem::path> resolveStoredFile(
    const std::string& storedPath, const std::filesystem::path& folder);

// An image: the path unchanged first (relative paths against `folder`), then
// with its first character dropped; the first that names a file inside the
// storage folder wins.
std::optional<std::filesystem::path> resolveStoredImage(
    const std::string& storedPath, const std::filesystem::path& folder);

// The name a saved copy is offered under: the part after the last "/".
std::string storedFileName(const std::string& storedPath);

}  // namespace vexalo
