// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace vexalo {

// One append handle on the log file. Several handles (the root view, the core
// screen, each listing, the engine) append independently; each line goes out
// in a single write on a file opened for appending, so lines from different
// handles and threads interleave whole and are never torn.
class LogFile {
 public:
  static constexpr const char* kFileName = "log.txt";

  // Opens (creating when missing) the file at `path` (UTF-8) for appending. A
  // handle that could not be opened writes nothing; see isOpen().
  explicit LogFile(const std::string& path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool isOpen() const { return file_ != kNoFile; }
  // Appends "<timestamp> - <message>\n"; false when the write failed.
  bool write(const std::string& message);

  // The line that write() appends for a message at the current time. The
  // message's line breaks and other control characters are escaped ("\n",
  // "\x1b"), so that text from outside (a content's name) can never start a
  // line of its own: one write is always one line.
  static std::string formatLine(const std::string& message);
  static std::string escapeControls(const std::string& message);

 private:
  // Opening, appending and closing differ by system: log_file_posix.cpp,
  // log_file_windows.cpp. `file_` is a descriptor there, a HANDLE here.
  static constexpr std::intptr_t kNoFile = -1;
  // Appends all of `bytes` at the end of the file in one piece.
  bool append(const std::string& bytes);
  std::intptr_t file_ = kNoFile;
};

}  // namespace vexalo
