// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/storage_path.h"

#include <system_error>

namespace vexalo::server {

std::optional<std::string> normalizeStoragePath(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return std::nullopt;
  if (relative.find('\\') != std::string_view::npos ||
      relative.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view segment = relative.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    start = end + 1;
  }
  return std::string(relative);
}

DiskLookup resolveOnDisk(const std::filesystem::path& canonicalRoot, const std::string& relative,
                         std::filesystem::path& resolved) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The address's path is UTF-8; made from a plain string, a path would read
  // it in the ANSI code page on Windows.
  const fs::path candidate =
      canonicalRoot / fs::path(std::u8string(relative.begin(), relative.end()));
  if (!fs::exists(candidate, error)) return DiskLookup::missing;
  // The real place, after every symbolic link on the way, must still lie below
  // the root: a link inside the storage folder must not open the rest of the disk.
  const fs::path real = fs::canonical(candidate, error);
  if (error) return DiskLookup::missing;
  auto rootPart = canonicalRoot.begin();
  auto realPart = real.begin();
  for (; rootPart != canonicalRoot.end(); ++rootPart, ++realPart) {
    if (realPart == real.end() || *realPart != *rootPart) return DiskLookup::outside;
  }
  if (!fs::is_regular_file(real, error)) return DiskLookup::missing;
  resolved = real;
  return DiskLookup::found;
}

}  // namespace vexalo::server
