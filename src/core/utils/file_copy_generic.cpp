// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/file_copy_platform.h"

namespace vexalo::platform {

// Systems without an in-kernel copy: the caller reads and writes.
std::int64_t copyInKernel(std::FILE*, std::FILE*, std::uint64_t) { return -1; }

}  // namespace vexalo::platform
