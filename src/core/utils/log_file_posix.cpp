// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "utils/log.h"

namespace vexalo {

LogFile::LogFile(const std::string& path)
    : file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}

LogFile::~LogFile() {
  if (isOpen()) ::close(static_cast<int>(file_));
}

bool LogFile::append(const std::string& bytes) {
  // With O_APPEND each write lands at the end of the file as one piece; a
  // short write (a full disk) is finished from where it stopped.
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(static_cast<int>(file_), bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace vexalo
