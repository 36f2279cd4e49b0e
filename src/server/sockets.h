// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <httplib.h>

#include <cstddef>

// The few socket calls the content server makes itself, beside cpp-httplib:
// one file per system (sockets_posix.cpp, sockets_windows.cpp), as Winsock
// names and types them differently. `socket_t` is cpp-httplib's: an int on
// POSIX, a SOCKET on Windows.
namespace vexalo::server::sockets {

// Whether `sock` became readable (`forWriting` false) or writable within
// `milliseconds`; a hang-up or an error counts as ready, for the next call to
// tell.
bool waitUntilReady(socket_t sock, bool forWriting, int milliseconds);
// recv and send, repeated when a signal interrupts them; send never raises
// SIGPIPE. The bytes moved, 0 at the peer's end, -1 on error.
std::ptrdiff_t receive(socket_t sock, char* out, std::size_t size);
std::ptrdiff_t send(socket_t sock, const char* data, std::size_t size);
void setOption(socket_t sock, int level, int option, int value);
// Ends both directions, waking whoever waits on the socket.
void shutDown(socket_t sock);
void close(socket_t sock);

}  // namespace vexalo::server::sockets
