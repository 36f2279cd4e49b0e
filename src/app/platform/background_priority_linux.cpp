// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vexalo {

void lowerCurrentThreadPriority() {
  // On Linux a thread has its own nice value: 10 gives it about a tenth of
  // the processor's time beside a thread of the window, but never none (the
  // idle class would starve it while anything else runs).
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, thread, 10);
}

}  // namespace vexalo
