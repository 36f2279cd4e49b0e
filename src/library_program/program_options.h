// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vexalo::library_program {

struct ProgramOptions {
  bool help = false;
  bool version = false;
  // The library in the working folder rather than the per-user data folder.
  bool here = false;
  bool openBrowser = true;
  int port = 8471;
  std::string serverBase;  // empty: the build's
};

// The options of the command line (without the program's name), or why they
// are not understood.
std::variant<ProgramOptions, std::string> parseOptions(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace vexalo::library_program
