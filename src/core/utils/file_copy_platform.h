// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>

namespace vexalo::platform {

// Copies up to `count` bytes from the current position of `from` to the
// current position of `to` inside the operating system, without passing them
// through the program (much faster for large files). Both streams must be
// unbuffered. Returns the bytes copied, 0 at the end of `from`, or -1 when
// the system cannot do it for these files, in which case nothing was copied
// and the caller copies by reading and writing; errno tells a real failure
// (-2) from an unsupported pair of files (-1).
std::int64_t copyInKernel(std::FILE* from, std::FILE* to, std::uint64_t count);

}  // namespace vexalo::platform
