#pragma once

namespace vexalo::fixture {

// The server's side of the TCP connections established on `port` of the
// loopback, as the system lists them (one file per system:
// tcp_connections_linux.cpp, tcp_connections_windows.cpp).
int establishedConnectionsTo(int port);

}  // namespace vexalo::fixture
