// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_options.h"

#include <charconv>

namespace vexalo::library_program {

// Turns the command line into a ProgramOptions value, or into a sentence about the first argument
// that is not understood. parseOptions goes through the arguments once, from left to right, and
// returns at the first mistake. Nothing ties the usage text to the parser, so a new option has to
// be added to both.
const char* const kUsage =
    "usage: vexalo-library [options]\n"
    "Keeps the Tamrel library on this computer and serves it to your browser.\n"
    "  --here               keep the library in the working folder, not the per-user data folder\n"
    "  --port N             serve on port N (default 8471)\n"
    "  --server-base URL    the content server to download from (default: the build's)\n"
    "  --no-browser         do not open the browser at the start\n"
    "  --version            print the version, the licence and the third-party parts, and end\n"
    "  --help               print this and end\n";

std::variant<ProgramOptions, std::string> parseOptions(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // "--name value" and "--name=value" alike.
    std::string name = argument;
    std::optional<std::string> value;
    if (const auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const bool takesValue = name == "--port" || name == "--server-base";
    if (takesValue && !value) {
      if (i + 1 >= arguments.size()) return name + " needs a value";
      // The next argument is taken whatever it looks like: "--port --here" makes "--here" the
      // value, which the number check then refuses.
      value = arguments[++i];
    } else if (!takesValue && value) {
      return name + " takes no value";
    }
    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else if (name == "--here") {
      options.here = true;
    } else if (name == "--no-browser") {
      options.openBrowser = false;
    } else if (name == "--port") {
      int port = 0;
      const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), port);
      // from_chars stops at the first character that is not part of the number, so the end is
      // compared as well: "80x" reads as 80 but is refused. A number too large for an int sets the
      // error.
      if (error != std::errc() || end != value->data() + value->size() || port < 1 || port > 65535)
        return "--port needs a port from 1 to 65535, not \"" + *value + "\"";
      options.port = port;
    } else if (name == "--server-base") {
      if (value->rfind("http://", 0) != 0 && value->rfind("https://", 0) != 0)
        return "--server-base needs an address that begins with http:// or https://, not \"" + *value + "\"";
      options.serverBase = *value;
    } else {
      return "unknown option \"" + argument + "\"";
    }
  }
  return options;
}

}  // namespace vexalo::library_program
