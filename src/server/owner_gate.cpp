// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/owner_gate.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "server/query.h"
#include "share/peer_address.h"
#include "utils/paths.h"

namespace vexalo::server {

namespace fs = std::filesystem;

namespace {

// The value of cookie `name` in a Cookie header ("a=1; vexalo_key=…").
std::string cookieValue(const std::string& header, std::string_view name) {
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find(';', start);
    if (end == std::string::npos) end = header.size();
    std::string_view piece(header.data() + start, end - start);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    // The size test keeps the index of the "=" inside the piece, and checking for "=" stops
    // "vexalo_key2=x" from matching vexalo_key. The first match wins.
    if (piece.size() > name.size() && piece.substr(0, name.size()) == name &&
        piece[name.size()] == '=')
      return std::string(piece.substr(name.size() + 1));
    start = end + 1;
  }
  return {};
}

bool isHex(const std::string& text) {
  // all_of holds for an empty range, so empty text has to be refused separately.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace

bool sameSecret(std::string_view a, std::string_view b) {
  // A difference in length is marked up front, because the zero padding below would otherwise make
  // "a" equal to "a" followed by a zero byte. Bits are only ORed in, so the mark stays.
  unsigned char difference = a.size() == b.size() ? 0 : 1;
  const std::size_t length = std::max(a.size(), b.size());
  // Runs to the end of the longer text without leaving at the first mismatch, which is what keeps
  // the time from telling where the texts differ.
  for (std::size_t i = 0; i < length; ++i) {
    const auto x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const auto y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    difference |= static_cast<unsigned char>(x ^ y);
  }
  return difference == 0;
}

OwnerGate::OwnerGate(std::string key, std::string token, int port)
    : key_(std::move(key)), token_(std::move(token)), port_(port) {}

// The first step of mayRead and admit, and through mayRead of mayChange. The first check that
// fails names the verdict.
OwnerGate::Verdict OwnerGate::local(const Request& request) const {
  if (!isLoopbackPeer(request.peer)) return Verdict::notThisComputer;
  const std::string port = std::to_string(port_);
  const std::string host = asciiLowercase(request.host);
  // The port must be present: on port 8080, "LocalHost:8080" passes once lowercased, while
  // "localhost" alone does not.
  if (host != "127.0.0.1:" + port && host != "localhost:" + port) return Verdict::otherHost;
  // A missing Origin passes; one that is present, even "null", must match exactly.
  if (!request.origin.empty()) {
    const std::string origin = asciiLowercase(request.origin);
    if (origin != "http://127.0.0.1:" + port && origin != "http://localhost:" + port)
      return Verdict::otherOrigin;
  }
  return Verdict::allowed;
}

OwnerGate::Verdict OwnerGate::mayRead(const Request& request) const {
  if (const Verdict verdict = local(request); verdict != Verdict::allowed) return verdict;
  // cookieValue gives empty text when the cookie is missing, which would equal an empty key, so an
  // empty key admits nobody.
  if (key_.empty() || !sameSecret(cookieValue(request.cookie, kCookie), key_)) return Verdict::noKey;
  return Verdict::allowed;
}

OwnerGate::Verdict OwnerGate::mayChange(const Request& request, std::string_view token) const {
  // mayRead does not look at the method, so it is checked here; anything but a POST gets noToken
  // before the address or cookie is examined.
  if (request.method != "POST") return Verdict::noToken;
  if (const Verdict verdict = mayRead(request); verdict != Verdict::allowed) return verdict;
  // As with the key, an empty token must not match a request that carries none.
  if (token_.empty() || !sameSecret(token, token_)) return Verdict::noToken;
  return Verdict::allowed;
}

// A wrong address and a wrong key both give none, so the caller learns only that the request was
// not admitted.
std::optional<Answer> OwnerGate::admit(const Request& request, const std::string& to) const {
  if (local(request) != Verdict::allowed) return std::nullopt;
  if (key_.empty() || !sameSecret(request.param("key"), key_)) return std::nullopt;
  Answer answer;
  // 303 makes the browser fetch the new address with a GET.
  answer.status = 303;
  answer.contentType = "text/plain; charset=utf-8";
  // The key is in both the request's address and this answer: no-store keeps the answer out of
  // caches, and no-referrer keeps the address from being passed on as a Referer. Path=/ sends the
  // cookie with requests for every path.
  answer.headers = {
      {"Set-Cookie", std::string(kCookie) + "=" + key_ + "; Path=/; HttpOnly; SameSite=Strict"},
      {"Location", to},
      {"Cache-Control", "no-store"},
      {"Referrer-Policy", "no-referrer"},
  };
  return answer;
}

std::string OwnerGate::reason(Verdict verdict) {
  switch (verdict) {
    case Verdict::allowed: return "allowed";
    case Verdict::notThisComputer: return "only the person at this computer may change the library";
    case Verdict::otherHost: return "not this program's address";
    case Verdict::otherOrigin: return "a page of another site may change nothing";
    case Verdict::noKey: return "open the library from the program on this computer";
    case Verdict::noToken: return "this change did not come from the program's own page";
  }
  // Reached only by a value outside the enumerators; the switch has no default.
  return "refused";
}

std::string OwnerGate::randomSecret() {
  std::random_device source;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string secret;
  for (int i = 0; i < 32; ++i) {
    // Keeps the low 8 bits of each draw, written as two digits: 0xA7 becomes "a7". The 32 rounds
    // give the 64 characters loadOrMakeKey requires of a stored key.
    const auto byte = static_cast<unsigned>(source()) & 0xFFu;
    secret += kHex[byte >> 4];
    secret += kHex[byte & 0x0F];
  }
  return secret;
}

std::optional<std::string> OwnerGate::loadOrMakeKey(const std::string& folder) {
  const fs::path path = paths::fromUtf8(folder) / kKeyFile;
  std::error_code ec;
  if (fs::exists(path, ec)) {
    std::ifstream file(path, std::ios::binary);
    std::string key;
    std::getline(file, key);
    // One written with Windows' line end is the same key.
    if (!key.empty() && key.back() == '\r') key.pop_back();
    // A file with any other first line counts as having no key: a new one is made and replaces it,
    // and cookies holding a different key stop matching.
    if (key.size() == 64 && isHex(key)) return key;
  }
  // Made under another name, closed to everyone but its owner before the key
  // goes in, then put in place whole.
  const std::string key = randomSecret();
  const fs::path making = paths::fromUtf8(folder) / (std::string(kKeyFile) + ".new");
  {
    // Opening with trunc also empties a file left under this name by an attempt that did not
    // finish.
    std::ofstream file(making, std::ios::trunc);
    if (!file) return std::nullopt;
  }
  fs::permissions(making, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                  ec);
  if (ec) return std::nullopt;
  {
    // The same bytes on every system, so that a script (or a copy of the
    // folder on another system) reads the key as it is.
    std::ofstream file(making, std::ios::trunc | std::ios::binary);
    file << key << "\n";
    if (!file) return std::nullopt;
  }
  fs::rename(making, path, ec);
  if (ec) return std::nullopt;
  return key;
}

}  // namespace vexalo::server
