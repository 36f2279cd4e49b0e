// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace vexalo {

// Whether a peer at `address` (an IPv4 or IPv6 address in text, as a server
// reports it; an IPv6 zone such as "%eth0" is allowed) sits on the local
// network: IPv4 private ranges (10/8, 172.16/12, 192.168/16), link-local
// (169.254/16, fe80::/10), loopback (127/8, ::1), IPv6 unique-local
// (fc00::/7), and IPv4 addresses mapped into IPv6 by the same rules.
// Anything else, and anything that is not an address, is not.
bool isLocalNetworkPeer(const std::string& address);
// Whether a peer at `address` is this computer: 127/8, ::1, or ::ffff:127/104.
bool isLoopbackPeer(const std::string& address);

}  // namespace vexalo
