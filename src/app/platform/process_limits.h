// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vexalo {

// Bounds the calling process itself: at most `memoryBytes` of memory and
// `processorSeconds` of processor time, past which the system ends it. For a
// short-lived helper that opens files it cannot trust (a document that makes
// its library allocate without end, or loop without end): whatever the file
// does, the helper ends and the program that started it carries on. Each
// platform has its own source file. False when the limits could not be set.
bool limitOwnResources(std::uint64_t memoryBytes, unsigned processorSeconds);

}  // namespace vexalo
