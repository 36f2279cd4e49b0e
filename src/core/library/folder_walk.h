// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reading the sizes in a folder tree without following symbolic links: one
// file per system (folder_walk_posix.cpp reads each entry relative to its
// open folder, which on a million files is a third faster than
// std::filesystem's full paths; folder_walk_generic.cpp uses
// std::filesystem).
namespace vexalo::folder_walk {

// Asks a cancel check every few thousand entries: often enough to stop
// within a moment, rarely enough to cost nothing. Without a check it never
// stops.
class StopCheck {
 public:
  StopCheck() = default;
  explicit StopCheck(const std::function<bool()>& cancelled) : cancelled_(&cancelled) {}
  bool stopped() {
    if (stopped_ || !cancelled_ || !*cancelled_) return stopped_;
    if (++entries_ % 4096 == 0) stopped_ = (*cancelled_)();
    return stopped_;
  }

 private:
  const std::function<bool()>* cancelled_ = nullptr;
  std::uint64_t entries_ = 0;
  bool stopped_ = false;
};

enum class EntryType { file, folder, other };

struct Entry {
  std::string name;
  // The entry's own type: a symbolic link is `other` whatever it points at.
  EntryType type = EntryType::other;
  // A regular file's size; 0 for anything else.
  std::uint64_t bytes = 0;
};

// The entries of `folder` (which may itself be reached through a link);
// empty when it cannot be read.
std::vector<Entry> entriesOf(const std::string& folder);

// The bytes of the regular files at and below `folder`; 0 when `folder` is
// a link or not a folder. Links inside are never followed. Stops early,
// with what it has counted, when `stop` says so.
std::uint64_t bytesBelow(const std::string& folder, StopCheck& stop);

}  // namespace vexalo::folder_walk
