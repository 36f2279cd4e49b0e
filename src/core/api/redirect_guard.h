// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Redirects kept to one server: libcurl follows redirects itself and knows no
// such bound. Inside the core's HTTP code only.

#include <curl/curl.h>

#include <optional>
#include <string>

namespace vexalo::transfers {

// The parts of an address that make its server; none when it is no address.
struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

// `reference` read against `base` (a Location header may be relative).
std::optional<Origin> originOf(const std::string& reference, const std::string& base = {});

// Watches the status lines and Location headers of a transfer's answers and
// stops the transfer before it follows a redirect away from the allowed
// server.
struct RedirectGuard {
  std::optional<Origin> allowed;  // none: any http or https address
  long status = 0;                // of the answer whose headers are coming in
  std::string refused;            // the address a redirect was refused to

  explicit RedirectGuard(const std::string& allowedBase);

  // False to stop the transfer.
  bool onHeader(CURL* curl, const std::string& line);

  std::string error() const;
};

}  // namespace vexalo::transfers
