// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock on POSIX systems: flock on the lock file, which the system
// lets go of when the process ends however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "utils/folder_lock.h"

namespace vexalo {

std::intptr_t FolderLock::lockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return kNone;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return kNone;
  }
  return fd;
}

bool FolderLock::isLocked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  ::close(fd);  // lets go of the shared lock, if it was had
  return !free;
}

void FolderLock::writeText(std::intptr_t handle, const std::string& text) {
  const int fd = static_cast<int>(handle);
  if (::ftruncate(fd, 0) != 0) return;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::pwrite(fd, text.data() + written, text.size() - written,
                               static_cast<off_t>(written));
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

void FolderLock::unlockFile(std::intptr_t handle) {
  const int fd = static_cast<int>(handle);
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

std::int64_t FolderLock::currentProcessId() { return static_cast<std::int64_t>(::getpid()); }

}  // namespace vexalo
