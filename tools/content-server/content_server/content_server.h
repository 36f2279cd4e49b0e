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
#include <variant>
#include <vector>

#include "content_server/corpus.h"
#include "server/catalog.h"
#include "server/server.h"

namespace vexalo::content_server {

using server::Catalog;
using server::ContentQuery;
using server::ContentSlice;
using server::FileLookup;
using server::FileResult;
using server::StorageFile;
using server::contentTypeForPath;
using server::fingerprintBytes;
using server::kServerPlaceholder;
using server::makeEtag;

// One request as the server received it, with how often its address came.
struct RequestInfo : server::Request {
  // Requests to this path so far, this one included (1 for the first), whatever
  // the query; and requests to this exact target.
  int pathCount = 0;
  int targetCount = 0;
};

struct LoggedRequest : RequestInfo {
  int status = 0;  // the status answered (before any injected drop)
};

// What the server does to one answer instead of answering normally. The fields
// combine: a body with a drop, a status with a stall, ...
struct Fault {
  // Answer this status. Without `body` the body is a short JSON error text.
  std::optional<int> status;
  // Answer this raw body instead of the real one (JSON of the wrong shape, ...).
  std::optional<std::string> body;
  std::string contentType = "application/json";
  // Declare the whole body's Content-Length, send only this many bytes of it
  // and close the connection. No effect when the body is not longer.
  std::optional<std::uint64_t> dropAfterBytes;
  // Answer a file whole (200) whatever range was asked for, as a server
  // without range support does.
  bool ignoreRanges = false;
  // Wait this long before answering; with `stallAfterBytes`, send the headers
  // and that many body bytes first, then wait, then send the rest.
  std::chrono::milliseconds stall{0};
  std::optional<std::uint64_t> stallAfterBytes;
  // Send the body this many bytes at a time, waiting `dripInterval` before
  // each piece after the first (a server that answers slowly on purpose).
  std::optional<std::uint64_t> dripBytes;
  std::chrono::milliseconds dripInterval{0};
  // Answer a body of `streamedSize` bytes made piece by piece by `streamed`
  // (same contract as StorageFile::read), never held whole: a huge answer.
  std::uint64_t streamedSize = 0;
  std::function<std::size_t(std::uint64_t offset, char* out, std::size_t length)> streamed;
  // Headers added to the answer as they stand ("Location", "Content-Encoding").
  std::vector<std::pair<std::string, std::string>> headers;

  static Fault none() { return {}; }
  static Fault withStatus(int code);
  static Fault withBody(std::string rawBody, int code = 200);
  static Fault dropAfter(std::uint64_t bytes);
  static Fault ignoringRanges();
  static Fault stallBefore(std::chrono::milliseconds duration);
  static Fault stallMidBody(std::uint64_t afterBytes, std::chrono::milliseconds duration);
  static Fault dripping(std::uint64_t bytes, std::chrono::milliseconds interval);
  // `head`, then `piece` `count` times, then `tail`, streamed.
  static Fault repeating(std::string head, std::string piece, std::uint64_t count,
                         std::string tail);
  // A redirect with this status to `location`, which may lead anywhere.
  static Fault redirectTo(std::string location, int code = 302);

  bool isNone() const;
};

// Called for every request before it is answered, on the server's threads.
using FaultHook = std::function<Fault(const RequestInfo&)>;

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  // What is served: a corpus, a generated one, or any catalog.
  std::variant<Corpus, SyntheticCorpus, std::shared_ptr<const Catalog>> content = Corpus{};
  std::size_t pageSize = 20;
  // Put in place of "{server}" and used in links.next. Empty: "http://" and the
  // request's Host header, so the addresses work the way the client came.
  std::string publicBase;
  bool keepRequestLog = true;
  // Called once per request, after its answer is decided (an access log).
  std::function<void(const LoggedRequest&)> onRequest;
  // Worker threads; an idle kept-alive connection holds one for up to 5 s.
  std::size_t threads = 16;
  // Every answer waits this long before it starts, as a far server's does
  // (the round trip); a fault's own stall comes on top.
  std::chrono::milliseconds answerDelay{0};
  // Peers are served only when this accepts their address (as the system
  // gives it: "192.168.1.7", "fe80::1%eth0"); the connection of any other is
  // closed unanswered. Empty: every peer.
  std::function<bool(const std::string& peerAddress)> acceptPeer;
  // Connections one peer address may hold open at once (0: no limit); a
  // further one is closed unanswered.
  std::size_t connectionsPerPeer = 0;
};

// The reference content server: the content API under "/{locale}/Api/" and the
// files under "/storage/", served from a corpus by the program's own server,
// with faults on demand for tests.
// One object can be started and stopped any number of times.
class ContentServer {
 public:
  // Builds the catalog from the options' content; throws CorpusError.
  explicit ContentServer(Options options);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Binds and starts serving on a thread of its own; returns the port. Throws
  // std::runtime_error when the address cannot be bound.
  int start();
  // Ends stalls at once, closes the port and joins every thread. Idempotent.
  void stop();
  bool isRunning() const;

  int port() const;
  // "http://HOST:PORT" of the running server.
  std::string baseUrl() const;

  // Replaces the hook; an empty hook answers everything normally.
  void setFaultHook(FaultHook hook);
  // Replaces the options' answerDelay, for the answers that follow.
  void setAnswerDelay(std::chrono::milliseconds delay);

  std::vector<LoggedRequest> requestLog() const;
  // Forgets the log and restarts the per-path counters.
  void clearRequestLog();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vexalo::content_server
