// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "library/library_removal.h"

namespace vexalo {

class Synchronizer;

// Removes one language for one audience from the library of `folder` while
// its engine may be running: the wish is recorded first (asked for is
// promised: a program closed before the removal begins leaves it to the next
// start), the engine is kept off the language until the rows and folders are
// gone, and the outcome (or the failure) goes to the engine's log. `engine`
// may be null (no engine runs). `closing` says the program is ending: the
// removal is then left to the next start. Returns the outcome, or none when
// nothing was removed (closing, or a failure, which is logged).
// Blocks for as long as the removal takes: call it off the threads that
// serve or draw.
std::optional<LibraryRemoval::Outcome> removeFromLibrary(Synchronizer* engine,
                                                         const std::string& folder,
                                                         const LibraryPart& part,
                                                         LibraryRemoval::Hooks hooks,
                                                         const std::function<bool()>& closing);

}  // namespace vexalo
