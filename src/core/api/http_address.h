// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vexalo {

// Percent-encodes the characters that may not stand in an address (the space
// inside a date, non-ASCII letters); leaves the address's own syntax alone.
std::string encodeAddress(const std::string& address);

// Whether `address` has the same scheme, host and port as `base` (default
// ports filled in, letter case ignored where it does not count).
bool sameOrigin(const std::string& address, const std::string& base);

}  // namespace vexalo
