// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vexalo {

struct CopyResult {
  enum class Outcome { Copied, SourceMissing, Cancelled, Failed };
  Outcome outcome = Outcome::Failed;
  // What went wrong, for the user: the system's message for the failing step.
  std::string error;
  bool ok() const { return outcome == Outcome::Copied; }
};

// Told the bytes copied so far and the source's size; returning false stops
// the copy.
using CopyProgress = std::function<bool(std::uint64_t copied, std::uint64_t total)>;

// Copies `source` to `destination`, replacing a file that is there. The bytes
// go to a temporary file in the destination's folder, renamed over the
// destination only once complete, so a failed or stopped copy leaves the
// destination as it was (absent, or the old file) and no temporary file.
CopyResult copyFileReplacing(const std::filesystem::path& source,
                             const std::filesystem::path& destination,
                             const CopyProgress& progress = {});

}  // namespace vexalo
