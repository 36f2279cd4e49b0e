// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/types.h>

#include <limits>

#include "utils/stdio_file.h"

namespace vexalo {

// Hands the path's native narrow form straight to C stdio, and positions streams with fseeko,
// which takes an off_t rather than a long.
std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* reopenFile(const std::filesystem::path& path, const char* mode, std::FILE* file) {
  return std::freopen(path.c_str(), mode, file);
}

std::FILE* createNewFile(const std::filesystem::path& path) {
  // "x": fail rather than reuse a file that is already there.
  return std::fopen(path.c_str(), "wbx");
}

bool seekFile(std::FILE* file, std::uint64_t offset) {
  static_assert(sizeof(off_t) == 8, "files past 2 GiB need a 64-bit off_t");
  // Checked before the cast, since an offset of 2^63 would become a negative off_t.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

}  // namespace vexalo
