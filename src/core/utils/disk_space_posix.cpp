// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/statvfs.h>

#include "utils/disk_space.h"

namespace vexalo {

std::optional<DiskSpace> diskSpaceOf(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
  DiskSpace space;
  // f_bavail: the blocks an unprivileged writer may use.
  space.free = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  space.total = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
  return space;
}

}  // namespace vexalo
