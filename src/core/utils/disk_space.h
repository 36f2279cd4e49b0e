// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace vexalo {

struct DiskSpace {
  std::uint64_t free = 0;   // what this program may still write
  std::uint64_t total = 0;  // the disk's size
};

// The space of the disk that holds `path` (one file per system:
// disk_space_posix.cpp, disk_space_windows.cpp); nothing when it cannot be
// read.
std::optional<DiskSpace> diskSpaceOf(const std::string& path);

// What must stay free beside a new file: 1 GiB or 1 % of the disk, the larger.
std::uint64_t diskReserve(const DiskSpace& disk);

// "1.5 GB": bytes in the units the log uses (1024-based, one decimal).
std::string byteText(std::uint64_t bytes);

// A file that does not fit on the disk, with what it needs (its size and the
// reserve) and what is free.
class DiskSpaceShortage : public std::runtime_error {
 public:
  DiskSpaceShortage(std::uint64_t needed, std::uint64_t free)
      : std::runtime_error("Not enough disk space: " + byteText(needed) + " needed, " +
                           byteText(free) + " free"),
        needed(needed),
        free(free) {}
  std::uint64_t needed;
  std::uint64_t free;
};

}  // namespace vexalo
