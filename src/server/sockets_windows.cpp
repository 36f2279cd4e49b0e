// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <climits>

#include "server/sockets.h"

namespace vexalo::server::sockets {

// Winsock has no signals to interrupt a call and no SIGPIPE; its lengths are
// ints, and its option values char pointers.

bool waitUntilReady(socket_t sock, bool forWriting, int milliseconds) {
  const short events = forWriting ? POLLOUT : POLLIN;
  WSAPOLLFD entry{sock, events, 0};
  const int ready = WSAPoll(&entry, 1, milliseconds);
  return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

std::ptrdiff_t receive(socket_t sock, char* out, std::size_t size) {
  return ::recv(sock, out, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
}

std::ptrdiff_t send(socket_t sock, const char* data, std::size_t size) {
  return ::send(sock, data, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
}

void setOption(socket_t sock, int level, int option, int value) {
  ::setsockopt(sock, level, option, reinterpret_cast<const char*>(&value), sizeof value);
}

void shutDown(socket_t sock) { ::shutdown(sock, SD_BOTH); }

void close(socket_t sock) { ::closesocket(sock); }

}  // namespace vexalo::server::sockets
