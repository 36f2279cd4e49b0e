// SPDX-License-Identifier: GPL-3.0-or-later
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
// clang-format on

#include <vector>

#include "tcp_connections.h"

namespace vexalo::fixture {

int establishedConnectionsTo(int port) {
  std::vector<unsigned char> buffer(64 * 1024);
  for (int attempt = 0; attempt < 4; ++attempt) {
    ULONG size = static_cast<ULONG>(buffer.size());
    const DWORD result = GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(buffer.data()), &size, FALSE);
    if (result == ERROR_INSUFFICIENT_BUFFER) {
      buffer.resize(size);  // connections came meanwhile: ask again
      continue;
    }
    if (result != NO_ERROR) return 0;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer.data());
    int count = 0;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
      const MIB_TCPROW& row = table->table[i];
      // Ports are kept in network byte order in the low 16 bits.
      if (row.dwState == MIB_TCP_STATE_ESTAB &&
          ntohs(static_cast<u_short>(row.dwRemotePort)) == port)
        ++count;
    }
    return count;
  }
  return 0;
}

}  // namespace vexalo::fixture
