// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/stored_files.h"

#include <algorithm>

#include "utils/paths.h"

namespace vexalo {

namespace fs = std::filesystem;

namespace {

// `candidate` when it is a regular file whose real location (links followed)
// lies inside the storage folder of `folder`.
std::optional<fs::path> insideStorage(const fs::path& candidate, const fs::path& folder) {
  std::error_code ec;
  const fs::path storage =
      fs::canonical(paths::fromUtf8(paths::storagePath(paths::toUtf8(folder))), ec);
  if (ec) return std::nullopt;
  const fs::path real = fs::canonical(candidate, ec);
  if (ec || !fs::is_regular_file(real, ec) || ec) return std::nullopt;
  // Component-wise, so "storage2/x" does not pass as inside "storage".
  const auto [storageEnd, realIt] =
      std::mismatch(storage.begin(), storage.end(), real.begin(), real.end());
  if (storageEnd != storage.end() || realIt == real.end()) return std::nullopt;
  return real;
}

std::optional<fs::path> lookup(const std::string& path, const fs::path& folder) {
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  // A relative path is relative to the working directory; an absolute one
  // stays as it is (and is found only if it does point into the storage).
  return insideStorage(folder / paths::fromUtf8(path), folder);
}

}  // namespace

std::optional<fs::path> resolveStoredFile(const std::string& storedPath, const fs::path& folder) {
  if (storedPath.size() < 2) return std::nullopt;
  return lookup(storedPath.substr(1), folder);
}

std::optional<fs::path> resolveStoredImage(const std::string& storedPath,
                                           const fs::path& folder) {
  if (auto unchanged = lookup(storedPath, folder)) return unchanged;
  return resolveStoredFile(storedPath, folder);
}

std::string storedFileName(const std::string& storedPath) {
  const auto slash = storedPath.rfind('/');
  return slash == std::string::npos ? storedPath : storedPath.substr(slash + 1);
}

}  // namespace vexalo
