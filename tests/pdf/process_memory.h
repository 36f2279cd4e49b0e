// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The process's resident memory, from the kernel's own account (Linux), for
// the PDF reader's tests and benchmark to hold it to a bound.
namespace vexalo::testing {

// Megabytes resident now; -1 when the kernel does not say.
double residentMegabytes();
// Megabytes resident at most since the start or the last resetPeakResident().
double peakResidentMegabytes();
// Starts the peak over from the memory resident now; false when the kernel
// does not allow it (the peak then covers the whole run).
bool resetPeakResident();

}  // namespace vexalo::testing
