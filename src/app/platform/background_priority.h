// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vexalo {

// Lowers the calling thread's share of the processor below the window's, for
// long work the user does not wait on frame by frame (drawing PDF pages): on
// a machine with few cores the window's own threads then come first, and the
// work still runs whenever they leave room. A platform that cannot do it
// leaves the thread as it is. Each platform has its own source file.
void lowerCurrentThreadPriority();

}  // namespace vexalo
