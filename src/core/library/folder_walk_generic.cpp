// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <system_error>

#include "library/folder_walk.h"
#include "utils/paths.h"

namespace vexalo::folder_walk {

namespace fs = std::filesystem;

namespace {

// Lists folders and adds up file sizes through std::filesystem. entriesOf reads one level and
// bytesBelow a whole tree, and both classify an entry with typeOf before asking fileBytes for its
// size. File system errors arrive as error codes, so a folder that cannot be opened gives an empty
// list or 0.
EntryType typeOf(const fs::directory_entry& entry) {
  std::error_code ec;
  switch (entry.symlink_status(ec).type()) {
    case fs::file_type::regular:
      return EntryType::file;
    case fs::file_type::directory:
      return EntryType::folder;
    default:
      return EntryType::other;
  }
}

std::uint64_t fileBytes(const fs::directory_entry& entry) {
  std::error_code ec;
  const std::uintmax_t size = entry.file_size(ec);
  // A file removed since it was listed counts nothing.
  return ec ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

std::vector<Entry> entriesOf(const std::string& path) {
  std::vector<Entry> entries;
  std::error_code ec;
  fs::directory_iterator it(paths::fromUtf8(path), ec);
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    Entry listed;
    listed.name = paths::toUtf8(it->path().filename());
    listed.type = typeOf(*it);
    // The type check must come first: file_size follows links, so a link to a large file would
    // otherwise count with its target's size.
    if (listed.type == EntryType::file) listed.bytes = fileBytes(*it);
    entries.push_back(std::move(listed));
  }
  return entries;
}

std::uint64_t bytesBelow(const std::string& path, StopCheck& stop) {
  const fs::path folder = paths::fromUtf8(path);
  std::error_code ec;
  // The folder itself is never reached through a link either.
  if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) return 0;
  std::uint64_t total = 0;
  // Without follow_directory_symlink the iterator does not enter linked folders.
  // skip_permission_denied passes over an unreadable subfolder instead of ending the walk there.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    if (typeOf(*it) == EntryType::file) total += fileBytes(*it);
    if (stop.stopped()) break;
  }
  return total;
}

}  // namespace vexalo::folder_walk
