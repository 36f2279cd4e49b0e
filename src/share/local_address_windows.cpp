// SPDX-License-Identifier: GPL-3.0-or-later
#include "share/local_address.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <vector>

#include "share/peer_address.h"

namespace vexalo {

// Fetches the adapter list into a byte buffer, then returns the first IPv4 address that
// isLocalNetworkPeer accepts on an adapter that is up and not software loopback. With several such
// addresses, the order of the list decides.
std::string localNetworkAddress() {
  // The list's size is asked first; it may grow between the two calls.
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  // Starts as an overflow so that the loop runs at least once.
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // On overflow the call stores the needed size in size and the next pass resizes to it; a third
  // overflow ends in the fallback address.
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = GetAdaptersAddresses(
        AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return "127.0.0.1";
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
       adapter = adapter->Next) {
    if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
      continue;
    for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
      const sockaddr* address = unicast->Address.lpSockaddr;
      if (!address || address->sa_family != AF_INET) continue;
      char text[INET_ADDRSTRLEN] = {};
      const auto* ip = reinterpret_cast<const sockaddr_in*>(address);
      if (!inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text)) continue;
      if (isLocalNetworkPeer(text)) return text;
    }
  }
  return "127.0.0.1";
}

}  // namespace vexalo
