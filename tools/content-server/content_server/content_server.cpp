// SPDX-License-Identifier: GPL-3.0-or-later
#include "content_server/content_server.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace vexalo::content_server {

// ---- Fault -------------------------------------------------------------------

Fault Fault::withStatus(int code) {
  Fault fault;
  // With no body set, applyFault answers a JSON error text that names the code.
  fault.status = code;
  return fault;
}

Fault Fault::withBody(std::string rawBody, int code) {
  Fault fault;
  fault.status = code;
  // An empty string still counts as a body, because applyFault tests whether the optional is set,
  // not its length.
  fault.body = std::move(rawBody);
  return fault;
}

Fault Fault::ignoringRanges() {
  Fault fault;
  fault.ignoreRanges = true;
  return fault;
}

Fault Fault::dropAfter(std::uint64_t bytes) {
  Fault fault;
  // Zero is a valid limit: the optional is set, so the pace function returns 0 before the first
  // body byte.
  fault.dropAfterBytes = bytes;
  return fault;
}

Fault Fault::stallBefore(std::chrono::milliseconds duration) {
  Fault fault;
  // stallAfterBytes stays unset, which makes answer() do the waiting before the fault is applied.
  fault.stall = duration;
  return fault;
}

Fault Fault::stallMidBody(std::uint64_t afterBytes, std::chrono::milliseconds duration) {
  Fault fault;
  fault.stall = duration;
  // Setting both fields moves the wait out of answer() and into the pace function that applyFault
  // installs.
  fault.stallAfterBytes = afterBytes;
  return fault;
}

Fault Fault::dripping(std::uint64_t bytes, std::chrono::milliseconds interval) {
  Fault fault;
  // At least 1, since a piece of 0 bytes would make the pace function return 0, its signal to end
  // the body.
  fault.dripBytes = std::max<std::uint64_t>(bytes, 1);
  fault.dripInterval = interval;
  return fault;
}

// Any window of the body is computed from its offset alone, so nothing is held beyond the three
// strings. With head "[", piece "1,", count 3 and tail "1]" the size is 9 and the tail starts at
// 7; offset 4 gives piece[(4 - 1) % 2], a comma.
Fault Fault::repeating(std::string head, std::string piece, std::uint64_t count,
                       std::string tail) {
  Fault fault;
  // An empty piece makes the tail start right after the head, so the modulo by piece.size() below
  // is never reached.
  if (piece.empty()) count = 0;
  fault.streamedSize = head.size() + piece.size() * count + tail.size();
  // Must be computed before the capture below moves the strings away.
  const std::uint64_t tailAt = head.size() + piece.size() * count;
  fault.streamed = [head = std::move(head), piece = std::move(piece), tail = std::move(tail),
                    tailAt](std::uint64_t offset, char* out, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
      const std::uint64_t at = offset + done;
      char c;
      if (at < head.size()) c = head[at];
      else if (at < tailAt) c = piece[(at - head.size()) % piece.size()];
      else if (at - tailAt < tail.size()) c = tail[at - tailAt];
      else break;
      out[done++] = c;
    }
    // Less than length only when the window runs past the tail.
    return done;
  };
  return fault;
}

Fault Fault::redirectTo(std::string location, int code) {
  // The empty body keeps applyFault from writing its JSON error text for the status.
  Fault fault = withBody("", code);
  fault.headers.emplace_back("Location", std::move(location));
  return fault;
}

// Leaves out contentType, dripInterval, stallAfterBytes and streamedSize, which change nothing
// without the field they belong to.
bool Fault::isNone() const {
  return !status && !body && !dropAfterBytes && stall.count() <= 0 && !ignoreRanges &&
         !dripBytes && headers.empty() && !streamed;
}

// ---- the server --------------------------------------------------------------

struct ContentServer::Impl {
  Options options;
  std::shared_ptr<const Catalog> catalog;
  // Set only while running; start() and stop() use it as the running state.
  std::unique_ptr<server::Server> server;
  int port = 0;  // the last one served on

  mutable std::mutex mutex;  // hook, log and counters
  FaultHook hook;
  std::vector<LoggedRequest> log;
  std::map<std::string, int> pathCounts;
  std::map<std::string, int> targetCounts;

  // Separate from mutex, so that pausing answers do not hold up the log, the counters or the hook.
  std::mutex pauseMutex;
  std::condition_variable pauseWake;
  bool stopping = false;  // under pauseMutex

  // The delay before every answer (see Options::answerDelay).
  std::atomic<long long> answerDelayMs{0};

  // Waits, unless the server stops meanwhile; false when it stops.
  bool pause(std::chrono::milliseconds duration) {
    // wait_for returns the predicate's last value, so a stop already under way ends the pause at
    // once and a spurious wake does not shorten it.
    std::unique_lock lock(pauseMutex);
    return !pauseWake.wait_for(lock, duration, [&] { return stopping; });
  }

  void answer(const server::Request& request, server::Answer& answer);
  void applyFault(Fault fault, server::Answer& answer);
};

// Every request's answer passes here: it is counted and logged, and the
// test's fault, if any, takes the place of what the server would have sent.
void ContentServer::Impl::answer(const server::Request& request, server::Answer& answer) {
  RequestInfo info;
  static_cast<server::Request&>(info) = request;
  std::size_t logIndex = 0;
  FaultHook currentHook;
  {
    // Counting and logging share one lock, so entries stand in the log in the order of their
    // counts. The status stays 0 until the answer is decided.
    std::lock_guard lock(mutex);
    info.pathCount = ++pathCounts[info.path];
    info.targetCount = ++targetCounts[info.target];
    if (options.keepRequestLog) {
      logIndex = log.size();
      log.push_back(LoggedRequest{info, 0});
    }
    // Copied so that the hook runs without the lock; it may then call setFaultHook or requestLog
    // without deadlock.
    currentHook = hook;
  }

  Fault fault;
  bool hookFailed = false;
  if (currentHook) {
    try {
      fault = currentHook(info);
    } catch (const std::exception& e) {
      // An exception becomes a 500 answer, and hookFailed keeps applyFault from changing it.
      answer = server::Answer::jsonError(500, std::string("fault hook failed: ") + e.what());
      hookFailed = true;
    }
  }

  // The round trip of a far server, before anything of the answer.
  const std::chrono::milliseconds delay(answerDelayMs.load());
  const bool stoppedWhileDelayed = delay.count() > 0 && !pause(delay);
  if (stoppedWhileDelayed) answer = server::Answer::jsonError(503, "server stopping");
  if (!hookFailed && !stoppedWhileDelayed) {
    // Only a stall without stallAfterBytes waits here; one in mid-body is left to the pace
    // function.
    if (fault.stall.count() > 0 && !fault.stallAfterBytes && !pause(fault.stall)) {
      answer = server::Answer::jsonError(503, "server stopping");
    } else {
      applyFault(std::move(fault), answer);
    }
  }

  LoggedRequest entry{info, answer.status};
  if (options.keepRequestLog) {
    std::lock_guard lock(mutex);
    // The log may have been cleared while this request was under way.
    if (logIndex < log.size() && log[logIndex].target == info.target)
      log[logIndex].status = answer.status;
  }
  // Runs outside the lock, and also when no log is kept.
  if (options.onRequest) options.onRequest(entry);
}

void ContentServer::Impl::applyFault(Fault fault, server::Answer& answer) {
  // A raw body wins over a streamed one, and either wins over the JSON error text; the status then
  // only sets the code, 200 by default.
  if (fault.body) {
    answer = server::Answer{};
    answer.status = fault.status.value_or(200);
    answer.contentType = fault.contentType;
    answer.body = *fault.body;
  } else if (fault.streamed) {
    answer = server::Answer{};
    answer.status = fault.status.value_or(200);
    answer.contentType = fault.contentType;
    answer.file = StorageFile{fault.streamedSize, fault.contentType, "", fault.streamed};
  } else if (fault.status) {
    answer = server::Answer::jsonError(*fault.status,
                                       "injected status " + std::to_string(*fault.status));
  }
  // Ranges and headers come after the branches above, which may replace the whole answer and would
  // discard them.
  if (fault.ignoreRanges) answer.ranges = false;
  for (auto& header : fault.headers) answer.headers.push_back(std::move(header));

  const bool stallsMidBody = fault.stallAfterBytes && fault.stall.count() > 0;
  if (!fault.dropAfterBytes && !stallsMidBody && !fault.dripBytes) return;
  struct Shape {
    std::optional<std::uint64_t> dropAt;
    std::optional<std::uint64_t> stallAt;
    std::chrono::milliseconds stall{0};
    bool stalled = false;
    std::optional<std::uint64_t> dripBytes;
    std::chrono::milliseconds dripInterval{0};
  };
  // Shared because a std::function may be copied, and every copy must see the same stalled flag.
  auto shape = std::make_shared<Shape>();
  shape->dropAt = fault.dropAfterBytes;
  if (stallsMidBody) shape->stallAt = fault.stallAfterBytes;
  shape->stall = fault.stall;
  shape->dripBytes = fault.dripBytes;
  shape->dripInterval = fault.dripInterval;
  // Returns how many bytes may go out now, 0 to end the body. With a drop at 100 and a drip of 64,
  // a large request gets 64 at offset 0, 36 at offset 64 and 0 at offset 100.
  answer.pace = [this, shape](std::uint64_t offset, std::size_t wanted) -> std::size_t {
    if (shape->dropAt && offset >= *shape->dropAt) return 0;
    if (shape->stallAt && !shape->stalled && offset >= *shape->stallAt) {
      // Marked first, so the stall happens once per answer.
      shape->stalled = true;
      if (!pause(shape->stall)) return 0;
    }
    std::uint64_t n = wanted;
    if (shape->dripBytes) {
      if (offset > 0 && !pause(shape->dripInterval)) return 0;
      n = std::min(n, *shape->dripBytes);
    }
    // Cannot wrap below zero: offsets at or past the drop have returned above.
    if (shape->dropAt) n = std::min<std::uint64_t>(n, *shape->dropAt - offset);
    // Ends this piece exactly at the stall point, so that the next call arrives there and waits.
    if (shape->stallAt && !shape->stalled) n = std::min<std::uint64_t>(n, *shape->stallAt - offset);
    return static_cast<std::size_t>(n);
  };
}

// ---- ContentServer -----------------------------------------------------------

ContentServer::ContentServer(Options options) : impl_(std::make_unique<Impl>()) {
  if (auto* synthetic = std::get_if<SyntheticCorpus>(&options.content)) {
    impl_->catalog = makeSyntheticCatalog(*synthetic);
  } else if (auto* given = std::get_if<std::shared_ptr<const Catalog>>(&options.content)) {
    impl_->catalog = *given;
    if (!impl_->catalog) throw CorpusError("no catalog to serve");
  } else {
    impl_->catalog = makeCorpusCatalog(std::move(std::get<Corpus>(options.content)));
  }
  // The catalog now holds what is served, so the options keep no second copy of it.
  options.content = Corpus{};
  // answer() reads this atomic rather than the options, so the delay can change while serving.
  impl_->answerDelayMs = options.answerDelay.count();
  impl_->options = std::move(options);
}

// The hook given to the server holds a plain pointer to Impl, so the server has to be gone before
// impl_ is.
ContentServer::~ContentServer() { stop(); }

int ContentServer::start() {
  if (impl_->server) return impl_->server->port();
  server::Options served;
  served.host = impl_->options.host;
  served.port = impl_->options.port;
  served.catalog = impl_->catalog;
  served.pageSize = impl_->options.pageSize;
  served.publicBase = impl_->options.publicBase;
  served.threads = impl_->options.threads;
  served.acceptPeer = impl_->options.acceptPeer;
  served.connectionsPerPeer = impl_->options.connectionsPerPeer;
  served.answerHook = [impl = impl_.get()](const server::Request& request,
                                           server::Answer& answer) {
    impl->answer(request, answer);
  };
  {
    // Cleared before serving begins; left over from an earlier stop(), it would cut every pause
    // short.
    std::lock_guard lock(impl_->pauseMutex);
    impl_->stopping = false;
  }
  // Kept local until start() succeeds, so an exception leaves this object not running and start()
  // can be tried again.
  auto running = std::make_unique<server::Server>(std::move(served));
  running->start();
  impl_->server = std::move(running);
  impl_->port = impl_->server->port();
  return impl_->port;
}

void ContentServer::stop() {
  if (!impl_->server) return;
  {
    // Set under the lock, so a thread about to sleep in pause() cannot miss the change.
    std::lock_guard lock(impl_->pauseMutex);
    impl_->stopping = true;
  }
  // Comes before the server's stop, which joins threads that may still be waiting in pause().
  impl_->pauseWake.notify_all();
  impl_->server->stop();
  impl_->server.reset();
}

bool ContentServer::isRunning() const { return impl_->server != nullptr; }

// 0 before the first start; after stop() it is still the last port served on.
int ContentServer::port() const { return impl_->port; }

std::string ContentServer::baseUrl() const {
  const std::string& host = impl_->options.host;
  return "http://" + (host == "0.0.0.0" || host.empty() ? std::string("127.0.0.1") : host) + ":" +
         std::to_string(impl_->port);
}

void ContentServer::setAnswerDelay(std::chrono::milliseconds delay) {
  impl_->answerDelayMs = delay.count();
}

void ContentServer::setFaultHook(FaultHook hook) {
  // Requests that have already copied the old hook still finish with it.
  std::lock_guard lock(impl_->mutex);
  impl_->hook = std::move(hook);
}

std::vector<LoggedRequest> ContentServer::requestLog() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

void ContentServer::clearRequestLog() {
  // Counts start again at 1. Requests under way may then hold an index past the end of the log,
  // which answer() checks for.
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
  impl_->pathCounts.clear();
  impl_->targetCounts.clear();
}

}  // namespace vexalo::content_server
