// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <limits>
#include <mutex>

#include "utils/log.h"
#include "utils/paths.h"

namespace vexalo {

namespace {

HANDLE handleOf(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

// Windows puts each write of an append-only handle at the end as one piece,
// but Wine finds the end and then writes, two steps between which another
// handle's line lands at the same place and is overwritten (seen losing lines
// of six threads). The handles of this process take turns.
std::mutex appending;

}  // namespace

// The C runtime's O_APPEND moves to the end and then writes, two steps that
// another handle can come between, overwriting a line. A handle with only
// FILE_APPEND_DATA access has the system put every write at the end as one
// piece. Other handles, and readers, may open the file meanwhile.
LogFile::LogFile(const std::string& path)
    : file_(reinterpret_cast<std::intptr_t>(
          CreateFileW(paths::fromUtf8(path).c_str(), FILE_APPEND_DATA,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr))) {
  static_assert(kNoFile == -1, "INVALID_HANDLE_VALUE is -1");
}

LogFile::~LogFile() {
  if (isOpen()) CloseHandle(handleOf(file_));
}

bool LogFile::append(const std::string& bytes) {
  // A line is far below 4 GiB; a longer one could not be one write.
  if (bytes.size() > std::numeric_limits<DWORD>::max()) return false;
  DWORD written = 0;
  std::lock_guard turn(appending);
  if (!WriteFile(handleOf(file_), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                 nullptr))
    return false;
  return written == bytes.size();
}

}  // namespace vexalo
