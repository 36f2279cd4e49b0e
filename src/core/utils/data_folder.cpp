// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/data_folder.h"

namespace vexalo {

namespace {

// Builds the per-user data path on the first absolute base, the XDG folder before the home folder,
// dropping the base's trailing slashes before each join.
bool isAbsolute(std::string_view folder) { return !folder.empty() && folder.front() == '/'; }

// One character is always kept, so "//" becomes "/" and not an empty path.
std::string withoutTrailingSlashes(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder);
}

std::string joined(std::string_view folder, std::string_view name) {
  std::string base = withoutTrailingSlashes(folder);
  // The root already ends in a slash.
  if (base != "/") base += '/';
  return base + std::string(name);
}

}  // namespace

std::string perUserDataFolder(std::string_view xdgDataHome, std::string_view home,
                              std::string_view appId) {
  if (isAbsolute(xdgDataHome)) return joined(xdgDataHome, appId);
  if (isAbsolute(home)) return joined(joined(home, ".local/share"), appId);
  return {};
}

}  // namespace vexalo
