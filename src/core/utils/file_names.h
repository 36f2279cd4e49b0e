// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace vexalo {

// The file name of a download reference: the part behind its last "/",
// unchanged. Empty when that name would leave its content's folder or cannot
// be a file name ("", ".", "..", a backslash, a colon, a NUL byte).
std::optional<std::string> safeFileName(const std::string& reference);

}  // namespace vexalo
