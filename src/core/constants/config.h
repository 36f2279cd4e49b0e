// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vexalo {

// The two build settings of the content server client. The build provides
// the defaults; the command line may override them before anything else runs.
class Config {
 public:
  static const std::string& serverBase();
  static const std::string& mediaHostMarker();
  static void setServerBase(std::string base);  // a trailing "/" is dropped
  static void setMediaHostMarker(std::string marker);

  // "<server base>/<code>/Api"
  static std::string apiBase(const std::string& code);
  // "<server base>/storage/"
  static std::string storageBase();
};

}  // namespace vexalo
