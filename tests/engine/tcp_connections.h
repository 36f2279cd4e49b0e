// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vexalo::fixture {

// This program's client ends of the TCP connections established to `port`
// of the loopback, as the system lists them (one file per system:
// tcp_connections_linux.cpp, tcp_connections_windows.cpp). The client's end
// leaves the list in the call that closes it; the server's end stays in it
// until the server's side has handled the close, which on a busy machine
// comes after the client has opened the next connection, so that counting
// the server's ends saw more connections than the client ever held.
int establishedConnectionsTo(int port);

}  // namespace vexalo::fixture
