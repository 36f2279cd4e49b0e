// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "api/http.h"

namespace vexalo {

class Client {
 public:
  // The configured client of the content server's API: base address
  // Config::apiBase(uiLanguageCode), keep-alive, time limits, and failures
  // turned into answers without body.
  static HttpClient init(const std::string& uiLanguageCode, HttpOptions options = {});
};

}  // namespace vexalo
