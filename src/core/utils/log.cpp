// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/log.h"

#include "utils/date_time.h"

namespace vexalo {

// Builds a log line from the current time and the escaped message, then passes it to append in one
// call.
std::string LogFile::escapeControls(const std::string& message) {
  std::string out;
  out.reserve(message.size());
  for (const char c : message) {
    // Where char is signed, UTF-8 bytes are negative and would pass the test below 0x20.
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
      // High four bits first, so byte 0x1b gives the digits 1 and b.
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
  if (!isOpen()) return false;
  return append(formatLine(message));
}

}  // namespace vexalo
