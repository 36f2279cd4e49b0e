#include "utils/paths.h"

#include <filesystem>

#include "utils/log.h"

namespace vexalo::paths {

std::string workingDirectory() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

std::string databasePath() { return workingDirectory() + "/vexalo_desktop.db"; }
std::string storagePath() { return workingDirectory() + "/storage"; }
std::string logPath() { return workingDirectory() + "/" + LogFile::kFileName; }

std::string resolveStoredPath(const std::string& storedPath) {
  std::string relative = storedPath;
  if (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  return workingDirectory() + "/" + relative;
}

}  // namespace vexalo::paths
