// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vexalo::fixture {

// The most memory this process has held at once, in MiB (one file per
// system: peak_memory_posix.cpp, peak_memory_windows.cpp).
long peakMemoryMegabytes();

}  // namespace vexalo::fixture
