// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/resource.h>

#include "peak_memory.h"

namespace vexalo::fixture {

long peakMemoryMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;  // KiB on Linux
}

}  // namespace vexalo::fixture
