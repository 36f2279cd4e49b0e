// SPDX-License-Identifier: GPL-3.0-or-later
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <limits>

#include "peak_memory.h"

namespace vexalo::fixture {

long peakMemoryMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  // Unknown is not small: a check against a bound fails.
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    return std::numeric_limits<long>::max();
  return static_cast<long>(counters.PeakWorkingSetSize / (1024 * 1024));
}

}  // namespace vexalo::fixture
