// SPDX-License-Identifier: GPL-3.0-or-later
#include "share/peer_address.h"

#include <gtest/gtest.h>

namespace vexalo {
namespace {

// Who may take from a shared library: only peers of the local network.
TEST(PeerAddress, OnlyLocalNetworkPeersAreLocal) {
  struct Case {
    const char* address;
    bool local;
  };
  const Case cases[] = {
      // IPv4 private ranges, link-local and loopback, and their edges
      {"10.0.0.1", true},
      {"10.255.255.255", true},
      {"172.16.0.1", true},
      {"172.31.255.254", true},
      {"172.15.255.255", false},
      {"172.32.0.1", false},
      {"192.168.1.20", true},
      {"192.169.1.20", false},
      {"169.254.10.3", true},
      {"127.0.0.1", true},
      {"127.8.9.10", true},
      // public IPv4
      {"8.8.8.8", false},
      {"100.64.0.1", false},
      {"11.0.0.1", false},
      {"0.0.0.0", false},
      // IPv6 loopback, unique-local, link-local (with a zone), mapped IPv4
      {"::1", true},
      {"fd12:3456:789a::1", true},
      {"fc00::5", true},
      {"FE80::1ff:fe23:4567:890a", true},
      {"fe80::1%eth0", true},
      {"febf::1", true},
      {"::ffff:192.168.0.7", true},
      {"::ffff:c0a8:0007", true},
      {"::ffff:8.8.8.8", false},
      // public IPv6 and near misses
      {"2001:db8::1", false},
      {"2a00:1450:4001:81b::200e", false},
      {"fec0::1", false},
      {"::", false},
      {"::2", false},
      // not addresses at all
      {"", false},
      {"localhost", false},
      {"192.168.1", false},
      {"192.168.1.1.1", false},
      {"192.168.01.1", false},
      {"192.168.1.256", false},
      {"+10.0.0.1", false},
      {"10.0.0.1 ", false},
      {"fe80::1%", false},
      {"fe80:::1", false},
      {"1::2::3", false},
      {"12345::1", false},
      {"fd00:1:2:3:4:5:6:7:8", false},
      {"fe80::g", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isLocalNetworkPeer(c.address), c.local) << '"' << c.address << '"';
}

// Who may change the library from a browser: only this computer.
TEST(PeerAddress, OnlyThisComputerIsLoopback) {
  const struct {
    const char* address;
    bool loopback;
  } cases[] = {
      {"127.0.0.1", true},     {"127.0.0.11", true},     {"127.255.255.254", true},
      {"::1", true},           {"::ffff:127.0.0.1", true}, {"0:0:0:0:0:0:0:1", true},
      {"192.168.1.7", false},  {"10.0.0.1", false},     {"::ffff:192.168.0.7", false},
      {"fe80::1%eth0", false}, {"::2", false},          {"128.0.0.1", false},
      {"localhost", false},    {"", false},             {"127.0.0.1 ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isLoopbackPeer(c.address), c.loopback) << c.address;
}

}  // namespace
}  // namespace vexalo
