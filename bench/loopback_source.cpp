// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded (LD_PRELOAD) into an engine of bench/run_share_room_bench so that
// its connections to the loopback leave from an address of its own, given in
// VEXALO_BENCH_SOURCE_ADDRESS (one of 127.0.0.0/8). A share limits the
// connections of each peer address, and twenty engines on one computer would
// otherwise be a single peer, not the twenty computers of a room.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
  using Connect = int (*)(int, const sockaddr*, socklen_t);
  static const auto next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
  static const char* const source = std::getenv("VEXALO_BENCH_SOURCE_ADDRESS");
  if (source && address && address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    const auto* to = reinterpret_cast<const sockaddr_in*>(address);
    int type = 0;
    socklen_t typeLength = sizeof type;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (ntohl(to->sin_addr.s_addr) >> 24 == 127 && inet_pton(AF_INET, source, &from.sin_addr) == 1 &&
        getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_STREAM) {
      // Port 0: the system picks one. Should the bind fail, the connection
      // leaves from the usual address, which the script's count of peers shows.
      bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    }
  }
  return next(fd, address, length);
}
