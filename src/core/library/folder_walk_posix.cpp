// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/folder_walk.h"

namespace vexalo::folder_walk {

namespace {

// Measures folder trees through open directory descriptors, naming each entry relative to its
// folder. entriesOf lists one level, while bytesBelow opens the top folder and hands its
// descriptor to bytesBelowFd, which recurses. Where typeOf had to call fstatat, its result is
// passed on so that fileBytes needs no second call. Both loops skip the dot entries, since ".."
// would lead the recursion out of the tree and "." round in circles.
bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The entry's own type from the listing, or from lstat where the file
// system does not give it there.
EntryType typeOf(int folderFd, const dirent& entry, struct stat& info, bool& haveInfo) {
  haveInfo = false;
  switch (entry.d_type) {
    case DT_REG:
      return EntryType::file;
    case DT_DIR:
      return EntryType::folder;
    case DT_UNKNOWN:
      break;
    // Links, sockets and devices end here: they add no bytes and are not entered.
    default:
      return EntryType::other;
  }
  if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryType::other;
  haveInfo = true;
  return S_ISREG(info.st_mode) ? EntryType::file
         : S_ISDIR(info.st_mode) ? EntryType::folder
                                 : EntryType::other;
}

std::uint64_t fileBytes(int folderFd, const char* name, const struct stat& known, bool haveInfo) {
  // Filled only when the listing gave no type. Callers ask for files only, so this size is a
  // regular file's.
  if (haveInfo) return static_cast<std::uint64_t>(known.st_size);
  struct stat info {};
  // A file removed since it was listed, or replaced by something else,
  // counts nothing.
  if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

// Takes `folderFd` over and closes it.
std::uint64_t bytesBelowFd(int folderFd, StopCheck& stop) {
  DIR* folder = ::fdopendir(folderFd);
  // fdopendir owns the descriptor only when it succeeds, so it is closed by hand here and by
  // closedir otherwise.
  if (!folder) {
    ::close(folderFd);
    return 0;
  }
  std::uint64_t total = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (isDotOrDotDot(entry->d_name)) continue;
    struct stat info {};
    bool haveInfo = false;
    const EntryType type = typeOf(::dirfd(folder), *entry, info, haveInfo);
    if (type == EntryType::file) {
      total += fileBytes(::dirfd(folder), entry->d_name, info, haveInfo);
    } else if (type == EntryType::folder) {
      // O_NOFOLLOW: a folder swapped for a link since the listing is not
      // entered.
      const int child = ::openat(::dirfd(folder), entry->d_name,
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      // The callee closes the child. Each level keeps its folder open during the recursion, so a
      // tree ten levels deep holds ten descriptors. A subfolder that cannot be opened counts 0.
      if (child >= 0) total += bytesBelowFd(child, stop);
    }
    // The same StopCheck serves all levels and stays stopped once it is, so each level breaks in
    // turn and still closes its folder.
    if (stop.stopped()) break;
  }
  ::closedir(folder);
  return total;
}

}  // namespace

std::vector<Entry> entriesOf(const std::string& path) {
  std::vector<Entry> entries;
  // Unlike the open in bytesBelow, opendir follows a link, so the listed folder may itself be one.
  DIR* folder = ::opendir(path.c_str());
  if (!folder) return entries;
  while (const dirent* entry = ::readdir(folder)) {
    if (isDotOrDotDot(entry->d_name)) continue;
    struct stat info {};
    bool haveInfo = false;
    Entry listed;
    listed.name = entry->d_name;
    listed.type = typeOf(::dirfd(folder), *entry, info, haveInfo);
    if (listed.type == EntryType::file)
      listed.bytes = fileBytes(::dirfd(folder), entry->d_name, info, haveInfo);
    entries.push_back(std::move(listed));
  }
  ::closedir(folder);
  return entries;
}

std::uint64_t bytesBelow(const std::string& path, StopCheck& stop) {
  // O_NOFOLLOW makes the open fail on a link and O_DIRECTORY on a plain file; both then count 0.
  const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return folder < 0 ? 0 : bytesBelowFd(folder, stop);
}

}  // namespace vexalo::folder_walk
