// SPDX-License-Identifier: GPL-3.0-or-later
#include "share/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "share/peer_address.h"

namespace vexalo {

// Walks the system's interface list and returns the first IPv4 address that isLocalNetworkPeer
// accepts on an interface that is up, running and not loopback. With several such addresses, the
// order of the list decides.
std::string localNetworkAddress() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return "127.0.0.1";
  std::string found;
  for (const ifaddrs* entry = interfaces; entry && found.empty(); entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    const unsigned flags = entry->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* ip = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (!inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text)) continue;
    if (isLocalNetworkPeer(text)) found = text;
  }
  // getifaddrs allocated the list, so it is released on this one way out of the loop; found holds
  // its own copy of the text.
  freeifaddrs(interfaces);
  return found.empty() ? "127.0.0.1" : found;
}

}  // namespace vexalo
