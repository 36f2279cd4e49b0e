#include "utils/paths.h"

#include <filesystem>

#include "utils/log.h"

namespace vexalo::paths {

std::string workingDirectory() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

std::string databasePath(const std::string& folder) { return folder + "/vexalo_desktop.db"; }
std::string storagePath(const std::string& folder) { return folder + "/storage"; }
std::string partialDownloadsPath(const std::string& folder) {
  return storagePath(folder) + "/.partial";
}
std::string logPath(const std::string& folder) { return folder + "/" + LogFile::kFileName; }

}  // namespace vexalo::paths
