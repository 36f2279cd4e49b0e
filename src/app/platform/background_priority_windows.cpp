// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_priority.h"

#include <windows.h>

namespace vexalo {

// Sets the calling thread one point below its process's priority class; repeat calls lower it no
// further.
void lowerCurrentThreadPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

}  // namespace vexalo
