// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tcp_connections.h"

namespace vexalo::fixture {

int establishedConnectionsTo(int port) {
  // The kernel writes this table a page at a time and walks its sockets
  // again for each page: when sockets come and go meanwhile (other programs'
  // connections, and the TIME_WAIT ones that fill the table on a busy
  // machine), a line already read can come again on the next page. Each
  // connection is counted once, by its socket.
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the header
  std::set<std::string> sockets;
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, transmit, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> transmit >> timer >> retransmits >> uid >>
        timeout >> inode;
    if (state == "01" && remote.size() >= 5 && remote.substr(remote.size() - 5) == wanted)
      sockets.insert(inode);
  }
  // Only this program's own: on a busy machine another program's client,
  // still asking for a server of its own that stopped, may reach a server
  // started since on the same port. Read after the table, so that a socket
  // closed meanwhile is not counted.
  std::set<std::string> own;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code unreadable;
    const std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
    if (!unreadable && target.rfind("socket:[", 0) == 0 && target.size() > 9)
      own.insert(target.substr(8, target.size() - 9));
  }
  int count = 0;
  for (const std::string& inode : sockets) count += own.count(inode) > 0 ? 1 : 0;
  return count;
}

}  // namespace vexalo::fixture
