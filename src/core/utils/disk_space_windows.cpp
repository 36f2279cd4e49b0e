#include <windows.h>

#include <filesystem>

#include "utils/disk_space.h"

namespace vexalo {

std::optional<DiskSpace> diskSpaceOf(const std::string& path) {
  ULARGE_INTEGER available{}, total{}, totalFree{};
  const std::wstring wide = std::filesystem::u8path(path).wstring();
  if (!GetDiskFreeSpaceExW(wide.c_str(), &available, &total, &totalFree)) return std::nullopt;
  return DiskSpace{available.QuadPart, total.QuadPart};
}

}  // namespace vexalo
