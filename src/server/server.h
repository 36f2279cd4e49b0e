// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/catalog.h"

namespace vexalo::server {

// One request as the server received it.
struct Request {
  std::string method;  // "GET", "HEAD", ...
  std::string path;    // decoded: "/en/Api/internal-content", "/storage/images/a.png"
  std::string query;   // raw, as sent, without the "?"
  std::string target;  // raw path and query, as sent: "/en/Api/internal-content?lang=en&page=2"
  // Decoded query parameters in the order sent ("+" and "%20" both give a space).
  std::vector<std::pair<std::string, std::string>> params;
  // The Range and If-Range headers as sent, empty when absent.
  std::string range;
  std::string ifRange;
  // The Host and Accept-Language headers as sent, empty when absent.
  std::string host;
  std::string acceptLanguage;
  // The Origin and Cookie headers as sent, empty when absent.
  std::string origin;
  std::string cookie;
  // The peer's address as the system gives it ("192.168.1.7", "::1").
  std::string peer;
  // The body of a POST, and its Content-Type.
  std::string body;
  std::string contentType;

  bool hasParam(std::string_view name) const;
  // The first value of the parameter, empty when absent.
  std::string param(std::string_view name) const;
  std::vector<std::string> paramValues(std::string_view name) const;
};

// What the server sends back for one request.
struct Answer {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  // Streamed instead of `body` when set; a Range request gets its part.
  std::optional<StorageFile> file;
  // Added to the answer as they stand.
  std::vector<std::pair<std::string, std::string>> headers;
  // False: a file is sent whole whatever range was asked for.
  bool ranges = true;
  // How the body leaves: asked before each piece, with the piece's offset
  // and the bytes about to go, it answers how many may go now (0 ends the
  // connection there). Unset: as fast as the peer takes them.
  std::function<std::size_t(std::uint64_t offset, std::size_t wanted)> pace;

  static Answer json(std::string body);
  // {"message": ...} with that status.
  static Answer jsonError(int status, const std::string& message);
};

// Answers a request itself, or leaves it to the content API (none). It sees
// GET, HEAD and POST; whatever it leaves is read-only (405 for a POST).
using PageRoutes = std::function<std::optional<Answer>(const Request&)>;
// Sees every answer before it leaves, and may change it.
using AnswerHook = std::function<void(const Request&, Answer&)>;

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::shared_ptr<const Catalog> catalog;
  std::size_t pageSize = 20;
  // Put in place of "{server}" and used in links.next. Empty: "http://" and the
  // request's Host header, so the addresses work the way the client came.
  std::string publicBase;
  // Worker threads; an idle kept-alive connection holds one for up to
  // `keepAlive`, then it is closed.
  std::size_t threads = 16;
  std::chrono::milliseconds keepAlive{5000};
  // Peers are served only when this accepts their address (as the system
  // gives it: "192.168.1.7", "fe80::1%eth0"); the connection of any other is
  // closed unanswered. Empty: every peer.
  std::function<bool(const std::string& peerAddress)> acceptPeer;
  // Connections one peer address may hold open at once (0: no limit); a
  // further one is closed unanswered. A connection carries one request at a
  // time, so this also bounds the peer's requests under way.
  std::size_t connectionsPerPeer = 0;
  PageRoutes pages;
  AnswerHook answerHook;
};

// Serves a catalog over the content API: the lists under "/{locale}/Api/"
// and the files under "/storage/" with ranges, read-only (GET and HEAD), to
// the peers the options accept; and pages of its own beside it. One object can
// be started and stopped any number of times.
class Server {
 public:
  // Throws std::invalid_argument without a catalog.
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and starts serving on a thread of its own; returns the port. Throws
  // std::runtime_error when the address cannot be bound.
  int start();
  // Closes the port, ends every connection and joins every thread. Idempotent.
  void stop();
  bool isRunning() const;

  int port() const;
  // "http://HOST:PORT" of the running server.
  std::string baseUrl() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexalo::server
