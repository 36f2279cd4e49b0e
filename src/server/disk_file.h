// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "server/catalog.h"

namespace vexalo::server {

// The file at `path` (UTF-8) on disk, to be served with ranges and a
// validator that changes with its bytes; none when it cannot be opened. The
// file stays open for as long as the answer reads it.
std::optional<StorageFile> openDiskFile(const std::string& path);

}  // namespace vexalo::server
