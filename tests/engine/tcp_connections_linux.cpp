#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tcp_connections.h"

namespace vexalo::fixture {

int establishedConnectionsTo(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the header
  int count = 0;
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (state == "01" && local.size() >= 5 && local.substr(local.size() - 5) == wanted) ++count;
  }
  return count;
}

}  // namespace vexalo::fixture
