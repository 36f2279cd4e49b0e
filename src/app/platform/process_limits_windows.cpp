// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "process_limits.h"

namespace vexalo {

bool limitOwnResources(std::uint64_t memoryBytes, unsigned processorSeconds) {
  // A job of its own holds the limits (Windows 8 and later let a process
  // already in a job join another). The handle is left open for the
  // process's life.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return false;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY |
                                            JOB_OBJECT_LIMIT_PROCESS_TIME;
  limits.ProcessMemoryLimit = static_cast<SIZE_T>(memoryBytes);
  // In units of 100 nanoseconds.
  limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart =
      static_cast<LONGLONG>(processorSeconds) * 10'000'000;
  return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) &&
         AssignProcessToJobObject(job, GetCurrentProcess());
}

}  // namespace vexalo
