// SPDX-License-Identifier: GPL-3.0-or-later
#include "api/http_address.h"

#include <cctype>
#include <optional>

#include "api/redirect_guard.h"

namespace vexalo {

namespace {

// Percent-encodes addresses byte by byte and compares the servers that two addresses point at,
// leaving the parsing to transfers::originOf.
bool allowedInAddress(unsigned char c) {
  if (std::isalnum(c) && c < 0x80) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case ':': case '/': case '?': case '#':
    case '[': case ']': case '@': case '!': case '$': case '&': case '\'': case '(':
    case ')': case '*': case '+': case ',': case ';': case '=': case '%':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool sameOrigin(const std::string& address, const std::string& base) {
  const std::optional<transfers::Origin> a = transfers::originOf(address);
  const std::optional<transfers::Origin> b = transfers::originOf(base);
  // When neither address parses, both results are empty; they count as different here, so an
  // unreadable address matches nothing.
  return a && b && *a == *b;
}

std::string encodeAddress(const std::string& address) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(address.size());
  for (unsigned char c : address) {
    if (allowedInAddress(c)) {
      out += static_cast<char>(c);
    } else {
      // The percent sign is itself allowed, so text already encoded is not encoded twice. A space
      // (0x20) becomes %20, one hex digit for each half of the byte.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace vexalo
