// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/server.h"

namespace vexalo::server {

// Who may change the library from a browser: the person at this computer
// only. They hold the installation's key, a secret kept in the library's
// folder that only their account can read; the program opens their browser
// at "/?key=…", which leaves the key in an HttpOnly, SameSite=Strict cookie
// and sends the browser on without it. Then:
//   - the peer must be this computer (a loopback address);
//   - the Host must be the program's own address (127.0.0.1:PORT or
//     localhost:PORT), so that a name of the web made to point at
//     127.0.0.1 cannot reach it;
//   - a change must come as a POST whose Origin, when the browser sends one,
//     is that address too, carrying the token of this run, which only pages
//     given to the key's holder contain.
class OwnerGate {
 public:
  enum class Verdict { allowed, notThisComputer, otherHost, otherOrigin, noKey, noToken };

  static constexpr const char* kCookie = "vexalo_key";
  static constexpr const char* kKeyFile = "vexalo-library.key";

  // `key` is the installation's; `token` this run's; `port` where it serves.
  OwnerGate(std::string key, std::string token, int port);

  // Whether the request comes from this computer, to the program's own
  // address: what even the owner's pages ask first.
  Verdict local(const Request& request) const;
  // May it see the owner's controls (a GET with the key's cookie)?
  Verdict mayRead(const Request& request) const;
  // May it change anything (a POST with the cookie and this run's token)?
  Verdict mayChange(const Request& request, std::string_view token) const;

  // The answer to "/?key=…" with the right key from this computer: the
  // cookie, and the browser sent on to `to`; none otherwise.
  std::optional<Answer> admit(const Request& request, const std::string& to) const;

  const std::string& token() const { return token_; }
  // The few words a refusal (403) says.
  static std::string reason(Verdict verdict);

  // 32 random bytes as hexadecimal.
  static std::string randomSecret();
  // The installation's key in `folder`, made at the first start readable by
  // its owner alone; none when it can be neither read nor made.
  static std::optional<std::string> loadOrMakeKey(const std::string& folder);

 private:
  std::string key_;
  std::string token_;
  int port_;
};

// Equal texts, compared in a time that does not tell how much matched.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace vexalo::server
