// SPDX-License-Identifier: GPL-3.0-or-later
#include "api/client_api.h"

#include "constants/config.h"

namespace vexalo {

// Creates an HttpClient from the API base address for the given language and the caller's options.
HttpClient Client::init(const std::string& uiLanguageCode, HttpOptions options) {
  return HttpClient(Config::apiBase(uiLanguageCode), options);
}

}  // namespace vexalo
