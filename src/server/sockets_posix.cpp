// SPDX-License-Identifier: GPL-3.0-or-later
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "server/sockets.h"

namespace vexalo::server::sockets {

namespace {

// Repeats a system call that a signal interrupted.
template <typename Call>
auto retry(Call call) -> decltype(call()) {
  for (;;) {
    const auto result = call();
    // errno is looked at only after a negative result, since a successful call may leave an old
    // EINTR there; 0 (poll's timeout, recv's end of stream) goes straight back.
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace

bool waitUntilReady(socket_t sock, bool forWriting, int milliseconds) {
  const short events = forWriting ? POLLOUT : POLLIN;
  pollfd entry{sock, events, 0};
  const int ready = retry([&] { return ::poll(&entry, 1, milliseconds); });
  // poll reports POLLHUP and POLLERR without being asked, so `events` names only the direction; a
  // timeout gives 0 and so false.
  return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

std::ptrdiff_t receive(socket_t sock, char* out, std::size_t size) {
  return retry([&] { return ::recv(sock, out, size, 0); });
}

std::ptrdiff_t send(socket_t sock, const char* data, std::size_t size) {
  return retry([&] { return ::send(sock, data, size, MSG_NOSIGNAL); });
}

void setOption(socket_t sock, int level, int option, int value) {
  ::setsockopt(sock, level, option, &value, sizeof value);
}

void shutDown(socket_t sock) { ::shutdown(sock, SHUT_RDWR); }

// Not repeated through retry: Linux frees the descriptor even when close is interrupted, and a
// second call could close one another thread has just been given.
void close(socket_t sock) { ::close(sock); }

}  // namespace vexalo::server::sockets
