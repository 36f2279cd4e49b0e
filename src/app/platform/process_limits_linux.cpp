// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>

#include "process_limits.h"

namespace vexalo {

bool limitOwnResources(std::uint64_t memoryBytes, unsigned processorSeconds) {
  // The address space rather than the resident size: Linux enforces only the
  // former, and an allocation past it fails at once instead of swapping.
  const rlimit memory{memoryBytes, memoryBytes};
  // SIGXCPU at the soft limit, SIGKILL a second later.
  const rlimit processor{processorSeconds, processorSeconds + 1};
  const bool limited = setrlimit(RLIMIT_AS, &memory) == 0 && setrlimit(RLIMIT_CPU, &processor) == 0;
  // A helper left behind by a program that crashed would run on alone.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  return limited;
}

}  // namespace vexalo
