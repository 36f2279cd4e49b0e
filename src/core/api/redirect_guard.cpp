// SPDX-License-Identifier: GPL-3.0-or-later
#include "api/redirect_guard.h"

#include <cctype>
#include <cstdlib>

#include "api/curl_setup.h"

namespace vexalo::transfers {

namespace {

// Reduces an address to its scheme, host and port with libcurl's URL parser, and holds redirects
// to one such origin. RedirectGuard is fed a transfer's header lines in order: the status line
// sets the state by which a later Location line is judged. A false from onHeader makes the header
// callback report 0 bytes, which ends the transfer, and error() then words the reason from the
// refused target.
std::optional<Origin> originOf(CURLU* url) {
  Origin origin;
  const auto part = [url](CURLUPart which, unsigned flags, std::string& out) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK) return false;
    out = text;
    curl_free(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return true;
  };
  // The default port is filled in, so an https address without a port equals one that names 443.
  if (!part(CURLUPART_SCHEME, 0, origin.scheme) || !part(CURLUPART_HOST, 0, origin.host) ||
      !part(CURLUPART_PORT, CURLU_DEFAULT_PORT, origin.port))
    return std::nullopt;
  return origin;
}

}  // namespace

std::optional<Origin> originOf(const std::string& reference, const std::string& base) {
  CURLU* url = curl_url();
  if (!url) return std::nullopt;
  std::optional<Origin> origin;
  // The base goes in first because libcurl resolves a relative reference against the URL already
  // held: /files/2 keeps the base's scheme, host and port.
  if ((base.empty() || curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK) &&
      curl_url_set(url, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK)
    origin = originOf(url);
  curl_url_cleanup(url);
  return origin;
}

RedirectGuard::RedirectGuard(const std::string& allowedBase) {
  // An empty base sets no bound. A base that does not parse becomes a blank Origin, which no
  // parsed target equals, so every redirect is refused.
  if (!allowedBase.empty()) allowed = originOf(allowedBase).value_or(Origin{});
}

bool RedirectGuard::onHeader(CURL* curl, const std::string& line) {
  if (line.rfind("HTTP/", 0) == 0) {
    const std::size_t space = line.find(' ');
    // "HTTP/1.1 302 Found" gives 302. Each answer in a redirect chain starts with such a line, so
    // the status is renewed at every hop.
    status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
    return true;
  }
  if (!allowed || status < 300 || status > 399) return true;
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return true;
  std::string name = line.substr(0, colon);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name != "location") return true;
  const std::string target = trimmed(line.substr(colon + 1));
  char* current = nullptr;
  // A relative target counts from the address of the current hop, not the first one. libcurl owns
  // this string, so it is not freed here.
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &current);
  const std::optional<Origin> origin = originOf(target, current ? current : "");
  if (origin && *origin == *allowed) return true;
  refused = target;
  return false;
}

std::string RedirectGuard::error() const {
  return "redirect away from the server refused: " + refused;
}

}  // namespace vexalo::transfers
