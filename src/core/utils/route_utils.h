// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexalo {

// Share links to the public web site: the server base address followed by up
// to three path segments and an optional query. Nothing is percent-encoded,
// so an Arabic value stands in the link as Arabic text (the QR code carries
// it as UTF-8 bytes, which phone cameras read back).
class RouteHelper {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;

  // The server base address without a trailing "/", read on first use and
  // kept for the rest of the run.
  static const std::string& domain();

  // <domain>[/<locale>][/<page>][/<id>][?k1=v1&k2=v2...], pairs in list order.
  static std::string buildRoute(const std::optional<std::string>& locale = std::nullopt,
                                const std::optional<std::string>& page = std::nullopt,
                                const std::optional<std::string>& id = std::nullopt,
                                const Params& params = {});
};

}  // namespace vexalo
