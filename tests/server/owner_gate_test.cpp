// SPDX-License-Identifier: GPL-3.0-or-later
// Who may change the library from a browser: the refusals the owner's pages
// rely on, one per way in that is not the owner's.
#include "server/owner_gate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../core/test_database.h"
#include "server/query.h"

namespace vexalo::server {
namespace {

using V = OwnerGate::Verdict;
// As long as the keys loadOrMakeKey() is expected to make further down.
const std::string kKey(64, 'a');
const std::string kToken = "t0k3n";

// Builds a request whose peer, host and cookie all suit a gate on port 8471, so a test needs to
// spoil only what it is about. The key stands second in the cookie header, so the gate has to find
// it among others. The origin stays empty.
Request request(std::string method, std::string target) {
  Request r;
  r.method = std::move(method);
  r.target = target;
  // "/?key=abc" gives the path "/" and the parameters of "key=abc"; without a '?' the whole target
  // is the path.
  r.path = target.substr(0, target.find('?'));
  if (const auto mark = target.find('?'); mark != std::string::npos)
    r.params = parseQuery(target.substr(mark + 1));
  r.peer = "127.0.0.1";
  r.host = "127.0.0.1:8471";
  r.cookie = "theme=dark; vexalo_key=" + kKey;
  return r;
}

// Rows start from the same valid POST, change what their label names and expect the verdict for
// that reason. Two rows are easy to misread: the cookie "xvexalo_key" shows that the name must
// match whole, and a GET is refused as noToken even with the right token.
TEST(OwnerGate, OnlyTheOwnerAtThisComputerMayChangeAnything) {
  const OwnerGate gate(kKey, kToken, 8471);
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; they reach kKey
    // because it is at namespace scope.
    void (*change)(Request&);
    std::string token;
    V verdict;
  } cases[] = {
      {"the owner's own page", [](Request&) {}, kToken, V::allowed},
      {"as localhost", [](Request& r) { r.host = "LOCALHOST:8471"; r.origin = "http://localhost:8471"; }, kToken, V::allowed},
      {"over IPv6 loopback", [](Request& r) { r.peer = "::1"; }, kToken, V::allowed},
      {"a peer of the local network", [](Request& r) { r.peer = "192.168.1.7"; }, kToken, V::notThisComputer},
      {"a name that points at this computer", [](Request& r) { r.host = "evil.example:8471"; }, kToken, V::otherHost},
      {"another port", [](Request& r) { r.host = "127.0.0.1:8472"; }, kToken, V::otherHost},
      {"no Host", [](Request& r) { r.host.clear(); }, kToken, V::otherHost},
      {"a page of another site", [](Request& r) { r.origin = "https://evil.example"; }, kToken, V::otherOrigin},
      {"another port's page", [](Request& r) { r.origin = "http://127.0.0.1:9999"; }, kToken, V::otherOrigin},
      {"an opaque origin", [](Request& r) { r.origin = "null"; }, kToken, V::otherOrigin},
      {"no key", [](Request& r) { r.cookie = "theme=dark"; }, kToken, V::noKey},
      {"a wrong key", [](Request& r) { r.cookie = "vexalo_key=" + std::string(64, 'b'); }, kToken, V::noKey},
      {"a key cut short", [](Request& r) { r.cookie = "vexalo_key=" + kKey.substr(1); }, kToken, V::noKey},
      {"a key under another name", [](Request& r) { r.cookie = "xvexalo_key=" + kKey; }, kToken, V::noKey},
      {"no token", [](Request&) {}, "", V::noToken},
      {"a wrong token", [](Request&) {}, "t0k3m", V::noToken},
      {"a GET", [](Request& r) { r.method = "GET"; }, kToken, V::noToken},
  };
  for (const auto& c : cases) {
    Request r = request("POST", "/manage/stop");
    // Set before the row's change, so that a row can replace it.
    r.origin = "http://127.0.0.1:8471";
    c.change(r);
    EXPECT_EQ(gate.mayChange(r, c.token), c.verdict) << c.what;
    if (c.verdict != V::allowed) EXPECT_FALSE(OwnerGate::reason(c.verdict).empty());
  }
  // Reading the owner's pages asks the same but the token.
  Request read = request("GET", "/en/manage/");
  // Passes without an Origin and without a token.
  EXPECT_EQ(gate.mayRead(read), V::allowed);
  read.cookie.clear();
  EXPECT_EQ(gate.mayRead(read), V::noKey);
}

// The cookie is cleared first, so only the key in the address can let this request in.
TEST(OwnerGate, TheKeyInTheAddressBecomesACookieAndLeavesTheAddress) {
  const OwnerGate gate(kKey, kToken, 8471);
  Request r = request("GET", "/?key=" + kKey);
  r.cookie.clear();
  const auto admitted = gate.admit(r, "/en/manage/");
  ASSERT_TRUE(admitted);
  // 303 makes the browser fetch the Location with a GET, and that address no longer holds the key.
  EXPECT_EQ(admitted->status, 303);
  std::string cookie, location;
  // A missing header leaves its string empty, and the comparisons below then fail.
  for (const auto& [name, value] : admitted->headers) {
    if (name == "Set-Cookie") cookie = value;
    if (name == "Location") location = value;
  }
  // HttpOnly hides the cookie from page scripts, and SameSite=Strict keeps the browser from
  // sending it with requests that other sites start.
  EXPECT_EQ(cookie, "vexalo_key=" + kKey + "; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(location, "/en/manage/");

  const struct {
    const char* what;
    std::string target;
    std::string peer;
    std::string host;
  } refused[] = {
      {"a wrong key", "/?key=" + std::string(64, 'c'), "127.0.0.1", "127.0.0.1:8471"},
      {"no key", "/", "127.0.0.1", "127.0.0.1:8471"},
      {"from the local network", "/?key=" + kKey, "192.168.1.7", "127.0.0.1:8471"},
      {"through another name", "/?key=" + kKey, "127.0.0.1", "evil.example:8471"},
  };
  for (const auto& c : refused) {
    // These requests still carry the valid cookie from request(), so the "no key" row shows that
    // admit() wants the key in the address itself.
    Request attempt = request("GET", c.target);
    attempt.peer = c.peer;
    attempt.host = c.host;
    EXPECT_FALSE(gate.admit(attempt, "/en/manage/")) << c.what;
  }
}

// The steps share one folder and build on each other: make the key, read it back, accept another
// line end, check the permissions, then replace a damaged file.
TEST(OwnerGate, TheKeyIsMadeOnceAndKeptFromOthers) {
  fixture::TempDir dir;
  const auto first = OwnerGate::loadOrMakeKey(dir.path().string());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(OwnerGate::loadOrMakeKey(dir.path().string()), first);
  // The file holds the key and one line end, whatever the system.
  std::ifstream written(dir.path() / OwnerGate::kKeyFile, std::ios::binary);
  // Read in binary, so a translated line end would show up as a difference.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), *first + "\n");
  // One that Windows wrote with its line end is the same key.
  std::ofstream(dir.path() / OwnerGate::kKeyFile, std::ios::trunc | std::ios::binary) << *first << "\r\n";
  // The unnamed stream above closes at the end of its statement, so its bytes are in the file
  // before this call reads it.
  EXPECT_EQ(OwnerGate::loadOrMakeKey(dir.path().string()), first);
  const auto perms = std::filesystem::status(dir.path() / OwnerGate::kKeyFile).permissions();
#ifndef _WIN32
  // Masks out the owner's bits: 0600 leaves nothing, while 0640 would leave the group's read bit
  // and fail.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
#endif
  // A damaged key is made again rather than trusted.
  std::ofstream(dir.path() / OwnerGate::kKeyFile, std::ios::trunc) << "short\n";
  const auto again = OwnerGate::loadOrMakeKey(dir.path().string());
  ASSERT_TRUE(again);
  EXPECT_NE(again, first);
  EXPECT_EQ(again->size(), 64u);
  EXPECT_NE(OwnerGate::randomSecret(), OwnerGate::randomSecret());
}

// Covers a difference in the last character, a secret that is only the beginning of the other, and
// empty strings, which match only each other.
TEST(OwnerGate, SecretsCompareWhole) {
  EXPECT_TRUE(sameSecret("abc", "abc"));
  EXPECT_FALSE(sameSecret("abc", "abd"));
  EXPECT_FALSE(sameSecret("abc", "ab"));
  EXPECT_FALSE(sameSecret("", "a"));
  EXPECT_TRUE(sameSecret("", ""));
}

}  // namespace
}  // namespace vexalo::server
