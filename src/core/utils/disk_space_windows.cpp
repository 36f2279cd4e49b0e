// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "utils/disk_space.h"
#include "utils/paths.h"

namespace vexalo {

// Asks Windows through a wide path, and reports the bytes available to the calling user, which a
// quota can hold below the disk's total free space.
std::optional<DiskSpace> diskSpaceOf(const std::string& path) {
  ULARGE_INTEGER available{}, total{}, totalFree{};
  const std::wstring wide = paths::fromUtf8(path).wstring();
  if (!GetDiskFreeSpaceExW(wide.c_str(), &available, &total, &totalFree)) return std::nullopt;
  return DiskSpace{available.QuadPart, total.QuadPart};
}

}  // namespace vexalo
