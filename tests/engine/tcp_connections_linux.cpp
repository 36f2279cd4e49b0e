#include <cstdio>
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
  // connection is counted once, by its two ends.
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the header
  std::set<std::pair<std::string, std::string>> connections;
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (state == "01" && remote.size() >= 5 && remote.substr(remote.size() - 5) == wanted)
      connections.emplace(local, remote);
  }
  return static_cast<int>(connections.size());
}

}  // namespace vexalo::fixture
