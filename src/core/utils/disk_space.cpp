// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/disk_space.h"

#include <algorithm>
#include <cstdio>

namespace vexalo {

// Works out the space to keep free and turns byte counts into readable text.
std::uint64_t diskReserve(const DiskSpace& disk) {
  constexpr std::uint64_t kGiB = 1024ULL * 1024 * 1024;
  // The percentage takes over above 100 GiB.
  return std::max(kGiB, disk.total / 100);
}

std::string byteText(std::uint64_t bytes) {
  static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  // Stops at TB, the last unit; 1536 bytes become "1.5 KB".
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, kUnits[unit]);
  return text;
}

}  // namespace vexalo
