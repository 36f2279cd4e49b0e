// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include "api/http.h"

namespace vexalo {

// Holds the configured client of the content server. The endpoint paths are
// written where they are used.
class EndpointsBase {
 public:
  explicit EndpointsBase(HttpClient client) : client(std::move(client)) {}

 protected:
  HttpClient client;
};

}  // namespace vexalo
