// SPDX-License-Identifier: GPL-3.0-or-later
#include "share/peer_address.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vexalo {

namespace {

using Ipv4 = std::array<std::uint8_t, 4>;
using Ipv6 = std::array<std::uint16_t, 8>;

// Reads address text into numbers and tests them against the loopback and local ranges. Both
// public checks try the dotted IPv4 reader first and the IPv6 reader second, and answer false when
// neither accepts the text. In the IPv4 reader below, the loop runs one step past the end of the
// text, so that the last part is stored by the same branch as a part that ends in a dot.
std::optional<Ipv4> parseIpv4(std::string_view text) {
  Ipv4 address{};
  std::size_t part = 0;
  std::size_t digits = 0;
  unsigned value = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      // No digits means an empty part, as in "1..2.3" or after a final dot. The test on part
      // refuses a fifth part before it is written past the array.
      if (digits == 0 || part > 3) return std::nullopt;
      address[part++] = static_cast<std::uint8_t>(value);
      digits = 0;
      value = 0;
      continue;
    }
    const char c = text[i];
    // No signs, no leading zeros (some readers take them as octal).
    if (c < '0' || c > '9' || digits == 3 || (digits == 1 && value == 0)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Tested after each digit, so 256 is refused here instead of being cut to 0 by the cast to a
    // byte.
    if (value > 255) return std::nullopt;
    ++digits;
  }
  if (part != 4) return std::nullopt;
  return address;
}

// Empty text gives an empty list, not a failure: that is what lets "::1" have nothing before its
// gap. The caller checks the number of groups.
std::optional<std::vector<std::uint16_t>> parseGroups(std::string_view text, bool allowIpv4Tail) {
  std::vector<std::uint16_t> groups;
  if (text.empty()) return groups;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    const std::string_view group = text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    if (colon == std::string_view::npos && allowIpv4Tail && group.find('.') != std::string_view::npos) {
      const auto tail = parseIpv4(group);
      if (!tail) return std::nullopt;
      groups.push_back(static_cast<std::uint16_t>((*tail)[0] << 8 | (*tail)[1]));
      groups.push_back(static_cast<std::uint16_t>((*tail)[2] << 8 | (*tail)[3]));
      return groups;
    }
    // An empty group comes from a stray single colon, as in "1:". Four hexadecimal digits at most
    // keep the value within 16 bits.
    if (group.empty() || group.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (const char c : group) {
      unsigned digit;
      if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
      else return std::nullopt;
      value = value * 16 + digit;
    }
    groups.push_back(static_cast<std::uint16_t>(value));
    if (colon == std::string_view::npos) return groups;
    start = colon + 1;
  }
}

std::optional<Ipv6> parseIpv6(std::string_view text) {
  if (const std::size_t zone = text.find('%'); zone != std::string_view::npos) {
    // A "%" with no zone name behind it is refused; otherwise the zone is dropped and plays no
    // part in the result.
    if (zone + 1 == text.size()) return std::nullopt;
    text = text.substr(0, zone);
  }
  const std::size_t gap = text.find("::");
  std::vector<std::uint16_t> head, tail;
  if (gap == std::string_view::npos) {
    const auto all = parseGroups(text, true);
    if (!all || all->size() != 8) return std::nullopt;
    head = *all;
  } else {
    // Searching from gap + 1 finds an overlapping pair too, so ":::" is refused like a second gap.
    if (text.find("::", gap + 1) != std::string_view::npos) return std::nullopt;
    const auto before = parseGroups(text.substr(0, gap), false);
    const auto after = parseGroups(text.substr(gap + 2), true);
    // At most seven written groups, so the gap stands for at least one group of zeros.
    if (!before || !after || before->size() + after->size() > 7) return std::nullopt;
    head = *before;
    tail = *after;
  }
  Ipv6 address{};
  for (std::size_t i = 0; i < head.size(); ++i) address[i] = head[i];
  // The tail is aligned to the end: for "fe80::1" the 1 lands at index 8 - 1 + 0 = 7, and the
  // groups between stay zero.
  for (std::size_t i = 0; i < tail.size(); ++i) address[8 - tail.size() + i] = tail[i];
  return address;
}

bool isLocalIpv4(const Ipv4& a) {
  // The mask 0xf0 drops the low four bits, so a second part from 16 to 31 matches.
  return a[0] == 10 || (a[0] == 172 && (a[1] & 0xf0) == 16) || (a[0] == 192 && a[1] == 168) ||
         (a[0] == 169 && a[1] == 254) || a[0] == 127;
}

}  // namespace

bool isLocalNetworkPeer(const std::string& address) {
  if (const auto v4 = parseIpv4(address)) return isLocalIpv4(*v4);
  const auto v6 = parseIpv6(address);
  if (!v6) return false;
  const Ipv6& a = *v6;
  const bool firstFiveZero = a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0 && a[4] == 0;
  if (firstFiveZero && a[5] == 0 && a[6] == 0 && a[7] == 1) return true;  // ::1
  if (firstFiveZero && a[5] == 0xffff) {                                   // ::ffff:a.b.c.d
    return isLocalIpv4({static_cast<std::uint8_t>(a[6] >> 8), static_cast<std::uint8_t>(a[6] & 0xff),
                        static_cast<std::uint8_t>(a[7] >> 8), static_cast<std::uint8_t>(a[7] & 0xff)});
  }
  // 0xfe00 keeps the top seven bits (fc00 to fdff), 0xffc0 the top ten (fe80 to febf).
  return (a[0] & 0xfe00) == 0xfc00 || (a[0] & 0xffc0) == 0xfe80;
}

bool isLoopbackPeer(const std::string& address) {
  if (const auto v4 = parseIpv4(address)) return (*v4)[0] == 127;
  const auto v6 = parseIpv6(address);
  if (!v6) return false;
  const Ipv6& a = *v6;
  const bool firstFiveZero = a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0 && a[4] == 0;
  if (firstFiveZero && a[5] == 0 && a[6] == 0 && a[7] == 1) return true;  // ::1
  // The high byte of a[6] is the first IPv4 part: 0x7f00 >> 8 is 127.
  return firstFiveZero && a[5] == 0xffff && (a[6] >> 8) == 127;         // ::ffff:127.x.y.z
}

}  // namespace vexalo
