// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "api/http_options.h"

namespace vexalo {

// The answer of an API request: a failure of any kind (no connection, a broken
// transfer, a status outside 200-299, a body that is not JSON or crosses the
// limits, a redirect away from the server) is an answer without body, never
// an exception.
struct ApiResponse {
  std::string url;
  // The HTTP status of the answer (a refusal too), 0 when none came.
  long status = 0;
  std::optional<nlohmann::json> body;
  std::string error;  // why there is no body
};

// One keep-alive connection to the content server's API.
class HttpClient {
 public:
  HttpClient(std::string baseAddress, HttpOptions options = {});
  ~HttpClient();
  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;

  const std::string& baseAddress() const { return baseAddress_; }
  // GET of the base address followed by `path` (which begins with "/").
  // Redirects are followed only to the base address's own server.
  ApiResponse get(const std::string& path);
  // Lets a stop request cut a transfer short.
  void setStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }

 private:
  struct Handle;
  std::string baseAddress_;
  HttpOptions options_;
  std::unique_ptr<Handle> handle_;
  const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace vexalo
