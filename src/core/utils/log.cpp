#include "utils/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "utils/date_time.h"

namespace vexalo {

LogFile::LogFile(const std::string& path)
    : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string LogFile::escapeControls(const std::string& message) {
  std::string out;
  out.reserve(message.size());
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      static const char* const kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;  // UTF-8 text (Arabic names) stays as it is
    }
  }
  return out;
}

std::string LogFile::formatLine(const std::string& message) {
  return date_time::formatTimestamp(date_time::Clock::now()) + " - " + escapeControls(message) + "\n";
}

bool LogFile::write(const std::string& message) {
  if (fd_ < 0) return false;
  const std::string line = formatLine(message);
  // With O_APPEND each write lands at the end of the file as one piece; a
  // short write (a full disk) is finished from where it stopped.
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t written = ::write(fd_, line.data() + done, line.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace vexalo
