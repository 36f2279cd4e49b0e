// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/paths.h"

#include <filesystem>

#include "utils/log.h"

namespace vexalo::paths {

// Converts between UTF-8 text and filesystem paths through std::u8string, whose character type
// tells the library the encoding, and builds the program's file locations by appending fixed names
// to a folder.
std::filesystem::path fromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string toUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string workingDirectory() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  // A working directory that cannot be read gives ".", so locations built from it stay relative.
  return ec ? std::string(".") : toUtf8(cwd);
}

std::string databasePath(const std::string& folder) { return folder + "/vexalo_desktop.db"; }
std::string storagePath(const std::string& folder) { return folder + "/storage"; }
std::string partialDownloadsPath(const std::string& folder) {
  return storagePath(folder) + "/.partial";
}
std::string logPath(const std::string& folder) { return folder + "/" + LogFile::kFileName; }

}  // namespace vexalo::paths
