// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/file_names.h"

namespace vexalo {

// Cuts a reference down to its last part and refuses names that are unfit as a file name.
std::optional<std::string> safeFileName(const std::string& reference) {
  const auto slash = reference.rfind('/');
  std::string name = slash == std::string::npos ? reference : reference.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  // The explicit length 3 keeps the NUL in the set.
  if (name.find_first_of(std::string("\\:\0", 3)) != std::string::npos) return std::nullopt;
  return name;
}

}  // namespace vexalo
