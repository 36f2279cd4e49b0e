// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vexalo {

// One program at a time on a library folder: the desktop program or the
// library program, never both, for they would write the same database and
// files. The holder keeps the lock file "vexalo.lock" locked by the system
// for as long as it runs, so a holder that crashed or was killed holds
// nothing; the file also says who holds it, for the one that comes second.
// What differs by system: folder_lock_posix.cpp, folder_lock_windows.cpp.
class FolderLock {
 public:
  static constexpr const char* kFileName = "vexalo.lock";

  struct Holder {
    std::string program;  // "vexalo-desktop", "vexalo-library"
    std::int64_t processId = 0;
    int port = 0;  // where it serves the library, 0 when it does not
  };

  // The lock of `folder` (UTF-8) for `me`, or none when another program
  // holds it or the lock file cannot be made.
  static std::optional<FolderLock> take(const std::string& folder, const Holder& me);
  // Who holds the lock of `folder`, as its file says; none when nobody does.
  static std::optional<Holder> holder(const std::string& folder);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Says `me` in the file again (the port, once known).
  void describe(const Holder& me);

  // "vexalo-library 4242 8471", as the file holds it, and back.
  static std::string format(const Holder& holder);
  static std::optional<Holder> parse(const std::string& text);
  // The process id of this program.
  static std::int64_t currentProcessId();

 private:
  explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
  void release();
  // The system's part: a handle on the file, locked, or kNone; the file's
  // text written whole; reading another holder's file.
  static std::intptr_t lockFile(const std::string& path);
  static bool isLocked(const std::string& path);
  static void writeText(std::intptr_t handle, const std::string& text);
  static void unlockFile(std::intptr_t handle);
};

}  // namespace vexalo
