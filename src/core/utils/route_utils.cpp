// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/route_utils.h"

#include "constants/config.h"

namespace vexalo {

// Joins a server base, read once into a function-local static, with the segments that are present
// and the query pairs.
const std::string& RouteHelper::domain() {
  static const std::string base = Config::serverBase();
  return base;
}

std::string RouteHelper::buildRoute(const std::optional<std::string>& locale,
                                    const std::optional<std::string>& page,
                                    const std::optional<std::string>& id, const Params& params) {
  std::string link = domain();
  for (const auto* segment : {&locale, &page, &id}) {
    if (*segment) link += "/" + **segment;
  }
  if (params.empty()) return link;
  link += "?";
  for (const auto& [key, value] : params) link += key + "=" + value + "&";
  // Pairs a=1 and b=2 have produced "?a=1&b=2&" by now; the last "&" goes.
  link.pop_back();
  return link;
}

}  // namespace vexalo
