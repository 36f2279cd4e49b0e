// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace vexalo::fixture {

// The messages of a log file, without their timestamps.
inline std::vector<std::string> logMessages(const std::string& path) {
  // A file that cannot be opened gives an empty list.
  std::ifstream in(path);
  std::vector<std::string> messages;
  for (std::string line; std::getline(in, line);) {
    const auto separator = line.find(" - ");
    // Split at the first " - " only, three characters long, so a later one stays in the message; a
    // line without it is kept whole.
    messages.push_back(separator == std::string::npos ? line : line.substr(separator + 3));
  }
  return messages;
}

// rfind from position 0 matches only at the start.
inline int countMessages(const std::vector<std::string>& messages, const std::string& prefix) {
  int n = 0;
  for (const auto& m : messages) n += m.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace vexalo::fixture
