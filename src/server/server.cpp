// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <thread>

#include "server/query.h"
#include "server/sockets.h"
#include "server/storage_path.h"

namespace vexalo::server {

// ---- Request and Answer ------------------------------------------------------

bool Request::hasParam(std::string_view name) const {
  return std::any_of(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
}

std::string Request::param(std::string_view name) const {
  for (const auto& [key, value] : params) {
    if (key == name) return value;
  }
  return {};
}

std::vector<std::string> Request::paramValues(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : params) {
    if (key == name) values.push_back(value);
  }
  return values;
}

Answer Answer::json(std::string body) {
  Answer answer;
  answer.body = std::move(body);
  return answer;
}

Answer Answer::jsonError(int status, const std::string& message) {
  Answer answer;
  answer.status = status;
  answer.body = nlohmann::json{{"message", message}}.dump();
  return answer;
}

// ---- the server --------------------------------------------------------------

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kLargestBody = 64 * 1024;
constexpr std::size_t kKeepAliveRequests = 100;
constexpr int kSocketTimeoutMilliseconds = 5000;

void replaceAll(std::string& text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// A Host header can be echoed into the answers only when it is a plain
// host[:port]; anything else could break the JSON or point elsewhere.
bool isPlainHost(const std::string& host) {
  return !host.empty() && host.size() < 256 &&
         std::all_of(host.begin(), host.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
         });
}

// Brings the asked ranges within a file of `size` bytes, as RFC 9110 has it:
// an end past the last byte means the last byte, a suffix longer than the
// file means the whole file, and a range that starts past the end is dropped.
// False when no range is left (the answer is then 416). The library would
// otherwise declare the bytes asked for, not those it has, and end short.
bool fitRanges(httplib::Ranges& ranges, std::uint64_t size) {
  httplib::Ranges fitted;
  const auto last = static_cast<ssize_t>(size) - 1;
  for (auto [first, end] : ranges) {
    if (first < 0) {  // the last `end` bytes
      if (end <= 0 || size == 0) continue;
      first = std::max<ssize_t>(0, static_cast<ssize_t>(size) - end);
      end = last;
    } else {
      if (first > last) continue;
      if (end < 0 || end > last) end = last;
      if (end < first) continue;
    }
    fitted.emplace_back(first, end);
  }
  ranges = std::move(fitted);
  return !ranges.empty();
}

// The raw query without its page parameters, to which the next page's number is added.
std::string queryWithoutPage(const std::string& rawQuery) {
  std::string kept;
  std::size_t start = 0;
  while (start <= rawQuery.size()) {
    std::size_t end = rawQuery.find('&', start);
    if (end == std::string::npos) end = rawQuery.size();
    const std::string piece = rawQuery.substr(start, end - start);
    const std::string key = decodeQueryComponent(piece.substr(0, piece.find('=')));
    if (!piece.empty() && key != "page") {
      if (!kept.empty()) kept += '&';
      kept += piece;
    }
    start = end + 1;
  }
  return kept;
}

}  // namespace

struct Server::Impl {
  Options options;

  class HttpServer;
  std::unique_ptr<HttpServer> server;
  std::thread thread;
  int port = 0;
  std::atomic<bool> stopping{false};

  // Open client connections, so that stop() can end them, idle or not, with
  // the address of their peer, and how many each peer holds.
  std::mutex connectionsMutex;
  std::map<socket_t, std::string> connections;
  std::map<std::string, std::size_t> connectionsOfPeer;

  // False when the connection must not be served: the server is stopping,
  // the peer is not accepted, or it holds as many connections as it may.
  bool track(socket_t sock, const std::string& peer) {
    if (options.acceptPeer && !options.acceptPeer(peer)) return false;
    std::lock_guard lock(connectionsMutex);
    if (stopping) return false;
    std::size_t& held = connectionsOfPeer[peer];
    if (options.connectionsPerPeer > 0 && held >= options.connectionsPerPeer) {
      if (held == 0) connectionsOfPeer.erase(peer);
      return false;
    }
    ++held;
    connections[sock] = peer;
    return true;
  }

  // Called before the socket is closed, so stop() never touches a number
  // that the system has handed out again.
  void untrack(socket_t sock) {
    std::lock_guard lock(connectionsMutex);
    const auto found = connections.find(sock);
    if (found == connections.end()) return;
    if (--connectionsOfPeer[found->second] == 0) connectionsOfPeer.erase(found->second);
    connections.erase(found);
  }

  void shutDownConnections() {
    std::lock_guard lock(connectionsMutex);
    for (const auto& [sock, peer] : connections) sockets::shutDown(sock);
  }

  std::string baseUrl() const { return "http://" + reachableHost() + ":" + std::to_string(port); }

  std::string reachableHost() const {
    return options.host == "0.0.0.0" || options.host.empty() ? "127.0.0.1" : options.host;
  }

  std::string publicBase(const Request& request) const {
    if (!options.publicBase.empty()) return options.publicBase;
    return isPlainHost(request.host) ? "http://" + request.host : baseUrl();
  }

  void handle(const httplib::Request& req, httplib::Response& res);
  Answer route(const Request& request) const;
  Answer storage(const std::string& relative) const;
  Answer storedFile(FileResult found) const;
  Answer contentPage(const std::string& locale, const Request& request) const;
  void send(Answer answer, const httplib::Request& req, httplib::Response& res);
};

namespace {

// One client connection as the request parser reads and writes it. It buffers
// reads because the parser takes the request line and headers byte by byte.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(socket_t sock, int keepAliveMilliseconds)
      : sock_(sock), keepAliveMilliseconds_(keepAliveMilliseconds) {}

  bool is_readable() const override {
    return buffered() > 0 || sockets::waitUntilReady(sock_, false, kSocketTimeoutMilliseconds);
  }
  bool is_writable() const override {
    return sockets::waitUntilReady(sock_, true, kSocketTimeoutMilliseconds);
  }

  ssize_t read(char* ptr, size_t size) override {
    if (buffered() == 0) {
      if (!sockets::waitUntilReady(sock_, false, kSocketTimeoutMilliseconds)) return -1;
      const ssize_t got = sockets::receive(sock_, buffer_, sizeof buffer_);
      if (got <= 0) return got;
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    const std::size_t n = std::min(size, buffered());
    std::copy_n(buffer_ + begin_, n, ptr);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return sockets::send(sock_, ptr, size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    address(::getpeername, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    address(::getsockname, ip, port);
  }
  socket_t socket() const override { return sock_; }

  // Waits for the next request of a kept-alive connection.
  bool awaitRequest() const {
    return buffered() > 0 || sockets::waitUntilReady(sock_, false, keepAliveMilliseconds_);
  }

 private:
  std::size_t buffered() const { return end_ - begin_; }

  template <typename Query>
  void address(Query query, std::string& ip, int& port) const {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    ip.clear();
    port = -1;
    if (query(sock_, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, host, sizeof host, service,
                      sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
      ip = host;
      port = std::atoi(service);
    }
  }

  socket_t sock_;
  int keepAliveMilliseconds_;
  char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace

// The library's own connection loop waits out the whole keep-alive time of an
// idle client before stop() can return; this one ends as soon as the server stops.
class Server::Impl::HttpServer final : public httplib::Server {
 public:
  explicit HttpServer(Impl& owner) : owner_(owner) {}

 private:
  bool process_and_close_socket(socket_t sock) override {
    bool ok = false;
    ConnectionStream stream(sock, static_cast<int>(owner_.options.keepAlive.count()));
    std::string peer;
    int peerPort = 0;
    stream.get_remote_ip_and_port(peer, peerPort);
    if (owner_.track(sock, peer)) {
      sockets::setOption(sock, IPPROTO_TCP, TCP_NODELAY, 1);
      for (std::size_t served = 0; served < kKeepAliveRequests; ++served) {
        if (owner_.stopping || !stream.awaitRequest()) break;
        const bool last = served + 1 == kKeepAliveRequests;
        bool closed = false;
        ok = process_request(stream, last, closed, nullptr);
        if (!ok || closed) break;
      }
      owner_.untrack(sock);
    }
    sockets::shutDown(sock);
    sockets::close(sock);
    return ok;
  }

  Impl& owner_;
};

void Server::Impl::handle(const httplib::Request& req, httplib::Response& res) {
  Request request;
  request.method = req.method;
  request.path = req.path;
  request.target = req.target;
  if (const std::size_t mark = req.target.find('?'); mark != std::string::npos) {
    request.query = req.target.substr(mark + 1);
  }
  request.params = parseQuery(request.query);
  request.range = req.get_header_value("Range");
  request.ifRange = req.get_header_value("If-Range");
  request.host = req.get_header_value("Host");
  request.acceptLanguage = req.get_header_value("Accept-Language");
  request.origin = req.get_header_value("Origin");
  request.cookie = req.get_header_value("Cookie");
  request.peer = req.remote_addr;
  request.body = req.body;
  request.contentType = req.get_header_value("Content-Type");

  Answer answer;
  try {
    answer = route(request);
  } catch (const std::exception& e) {
    answer = Answer::jsonError(500, e.what());
  }
  if (options.answerHook) {
    try {
      options.answerHook(request, answer);
    } catch (const std::exception& e) {
      answer = Answer::jsonError(500, std::string("answer hook failed: ") + e.what());
    }
  }
  send(std::move(answer), req, res);
}

Answer Server::Impl::route(const Request& info) const {
  // Pages of its own may take a POST (the owner's changes); everything else
  // is read-only.
  const bool reads = info.method == "GET" || info.method == "HEAD";
  if ((reads || info.method == "POST") && options.pages) {
    if (auto page = options.pages(info)) return std::move(*page);
  }
  if (!reads) {
    Answer refused = Answer::jsonError(405, "method not allowed");
    refused.headers.emplace_back("Allow", "GET, HEAD");
    return refused;
  }
  const Catalog* catalog = options.catalog.get();

  static constexpr std::string_view storagePrefix = "/storage/";
  if (info.path.rfind(storagePrefix, 0) == 0) {
    if (catalog->takesAddressesAsSent()) {
      const std::string raw = info.target.substr(0, info.target.find('?'));
      if (raw.rfind(storagePrefix, 0) != 0) return Answer::jsonError(404, "no such file");
      return storedFile(catalog->file(raw.substr(storagePrefix.size())));
    }
    return storage(info.path.substr(storagePrefix.size()));
  }

  static const std::regex apiPath(R"(/([^/]+)/Api/([a-z-]+))");
  std::smatch match;
  if (std::regex_match(info.path, match, apiPath)) {
    const std::string endpoint = match[2];
    if (endpoint == "get-priorities") return Answer::json(catalog->prioritiesJson());
    if (endpoint == "content-types") return Answer::json(catalog->contentTypesJson());
    if (endpoint == "languages") return Answer::json(catalog->languagesJson());
    if (endpoint == "internal-content") return contentPage(match[1], info);
    if (endpoint == "library")
      if (auto about = catalog->aboutJson()) return Answer::json(std::move(*about));
  }
  return Answer::jsonError(404, "not found");
}

Answer Server::Impl::storage(const std::string& relative) const {
  const auto normalized = normalizeStoragePath(relative);
  if (!normalized) return Answer::jsonError(403, "path leaves the storage folder");
  return storedFile(options.catalog->file(*normalized));
}

Answer Server::Impl::storedFile(FileResult found) const {
  if (found.outcome == FileLookup::forbidden)
    return Answer::jsonError(403, "path leaves the storage folder");
  if (!found.file) return Answer::jsonError(404, "no such file");
  Answer reply;
  reply.contentType = found.file->contentType;
  reply.file = std::move(found.file);
  return reply;
}

Answer Server::Impl::contentPage(const std::string& locale, const Request& info) const {
  const Catalog* catalog = options.catalog.get();
  ContentQuery query;
  const auto languages = info.paramValues("lang");
  if (languages.size() != 1 || languages.front().empty()) {
    return Answer::jsonError(400, "lang must be given once");
  }
  query.language = languages.front();

  const auto audiences = info.paramValues("q");
  if (audiences.size() > 1 || (audiences.size() == 1 && audiences.front() != "muslim")) {
    return Answer::jsonError(400, "q must be muslim or absent");
  }
  query.muslim = audiences.size() == 1;

  // One update_date per past update cycle, oldest first: the last one is the
  // latest moment the client already holds.
  for (const auto& date : info.paramValues("update_date")) {
    if (!parseWireDateTime(date)) {
      return Answer::jsonError(400, "update_date must be \"yyyy-MM-dd HH:mm:ss\": " + date);
    }
    query.updatedAfter = date;
  }

  // The client's own row id: it means nothing here, but a malformed one
  // tells of a client bug worth seeing.
  for (const auto& id : info.paramValues("last_content_id")) {
    if (id != "null" && !parseWholeNumber(id, 0, std::numeric_limits<std::int64_t>::max())) {
      return Answer::jsonError(400, "last_content_id must be null or a number: " + id);
    }
  }

  if (!catalog->offers(query)) return Answer::jsonError(404, "these contents are not offered here");

  std::int64_t page = 1;
  const auto pages = info.paramValues("page");
  if (pages.size() > 1) return Answer::jsonError(400, "page must be given at most once");
  if (pages.size() == 1) {
    const auto parsed = parseWholeNumber(pages.front(), 1, 10'000'000);
    if (!parsed) return Answer::jsonError(400, "page must be a positive number: " + pages.front());
    page = *parsed;
  }

  const std::size_t size = std::max<std::size_t>(options.pageSize, 1);
  const ContentSlice slice =
      catalog->contents(query, static_cast<std::size_t>(page - 1) * size, size);
  const std::int64_t lastPage =
      std::max<std::int64_t>(1, static_cast<std::int64_t>((slice.total + size - 1) / size));

  const std::string base = publicBase(info);
  const std::string listPath = base + "/" + locale + "/Api/internal-content";
  const std::string rest = queryWithoutPage(info.query);
  auto pageUrl = [&](std::int64_t number) {
    return listPath + "?" + rest + (rest.empty() ? "" : "&") + "page=" + std::to_string(number);
  };
  const nlohmann::json links = {
      {"first", pageUrl(1)},
      {"last", pageUrl(lastPage)},
      {"prev", page > 1 ? nlohmann::json(pageUrl(page - 1)) : nlohmann::json()},
      {"next", page < lastPage ? nlohmann::json(pageUrl(page + 1)) : nlohmann::json()},
  };
  const std::int64_t from = (page - 1) * static_cast<std::int64_t>(size) + 1;
  const bool empty = slice.items.empty();
  nlohmann::json meta = {
      {"current_page", page},
      {"from", empty ? nlohmann::json() : nlohmann::json(from)},
      {"to", empty ? nlohmann::json()
                   : nlohmann::json(from + static_cast<std::int64_t>(slice.items.size()) - 1)},
      {"last_page", lastPage},
      {"per_page", size},
      {"total", slice.total},
      {"path", listPath},
  };
  if (!slice.heldAsOf.empty()) meta["held_as_of"] = slice.heldAsOf;

  std::string body = "{\"data\":[";
  for (std::size_t i = 0; i < slice.items.size(); ++i) {
    if (i > 0) body += ',';
    std::string item = slice.items[i];
    replaceAll(item, kServerPlaceholder, base);
    body += item;
  }
  body += "],\"links\":" + links.dump() + ",\"meta\":" + meta.dump() + "}";
  return Answer::json(std::move(body));
}

void Server::Impl::send(Answer answer, const httplib::Request& req, httplib::Response& res) {
  res.status = answer.status;
  if (answer.file && !answer.file->etag.empty()) {
    res.set_header("ETag", answer.file->etag);
    if (answer.ranges) res.set_header("Accept-Ranges", "bytes");
    // If-Range: a range of these bytes only while they are still the ones
    // the client holds the start of; otherwise the whole file. The library
    // applies the parsed ranges after this handler, and knows no If-Range.
    const std::string ifRange = req.get_header_value("If-Range");
    if (!answer.ranges || (!ifRange.empty() && ifRange != answer.file->etag))
      const_cast<httplib::Request&>(req).ranges.clear();
    if (!req.ranges.empty() && !fitRanges(const_cast<httplib::Request&>(req).ranges, answer.file->size)) {
      // None of the asked bytes exist: RFC 9110's 416, with the file's size.
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(answer.file->size));
      const_cast<httplib::Request&>(req).ranges.clear();
      res.set_content(std::string(), "text/plain");
      return;
    }
    // The library sends the range and its Content-Range but leaves the
    // status as set here.
    if (!req.ranges.empty() && res.status == 200) res.status = 206;
  } else if (answer.file && !answer.ranges) {
    const_cast<httplib::Request&>(req).ranges.clear();
  }
  for (const auto& [name, value] : answer.headers) res.set_header(name, value);
  if (!answer.file && !answer.pace) {
    res.set_content(std::move(answer.body), answer.contentType);
    return;
  }

  StorageFile source;
  if (answer.file) {
    source = std::move(*answer.file);
  } else {
    auto text = std::make_shared<const std::string>(std::move(answer.body));
    source.size = text->size();
    source.read = [text](std::uint64_t offset, char* out, std::size_t length) -> std::size_t {
      if (offset >= text->size()) return 0;
      const std::size_t n = std::min<std::uint64_t>(length, text->size() - offset);
      std::copy_n(text->data() + offset, n, out);
      return n;
    };
  }
  if (source.size == 0) {
    res.set_content(std::string(), answer.contentType);
    return;
  }

  struct Stream {
    StorageFile source;
    std::function<std::size_t(std::uint64_t, std::size_t)> pace;
    std::vector<char> buffer;
  };
  auto stream = std::make_shared<Stream>();
  stream->source = std::move(source);
  stream->pace = std::move(answer.pace);

  // The declared length is always the whole body's: a body cut short shows
  // up on the client as a transfer that ends short.
  res.set_content_provider(
      static_cast<std::size_t>(stream->source.size), answer.contentType,
      [this, stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (stopping) return false;
        std::size_t n = std::min(length, kChunkBytes);
        if (stream->pace) {
          n = std::min(n, stream->pace(offset, n));
          if (n == 0 || stopping) return false;
        }
        stream->buffer.resize(n);
        const std::size_t got =
            stream->source.read(offset, stream->buffer.data(), stream->buffer.size());
        if (got == 0) return false;
        return sink.write(stream->buffer.data(), got);
      });
}

// ---- Server --------------------------------------------------------------------

Server::Server(Options options) : impl_(std::make_unique<Impl>()) {
  if (!options.catalog) throw std::invalid_argument("no catalog to serve");
  impl_->options = std::move(options);
}

Server::~Server() { stop(); }

int Server::start() {
  if (impl_->server) return impl_->port;
  auto server = std::make_unique<Impl::HttpServer>(*impl_);
  const std::size_t threads = std::max<std::size_t>(impl_->options.threads, 1);
  server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Only for the Keep-Alive header: HttpServer runs the connections itself.
  server->set_keep_alive_max_count(kKeepAliveRequests);
  server->set_keep_alive_timeout(
      std::max<long long>(1, std::chrono::duration_cast<std::chrono::seconds>(impl_->options.keepAlive).count()));
  // Headers and body leave in separate writes; with Nagle's algorithm the body
  // would wait for the client's delayed ACK, some 40 ms per request.
  server->set_tcp_nodelay(true);
  // The library's default also sets SO_REUSEPORT, which would let a second
  // server share a port that is in use instead of failing to start.
  server->set_socket_options([](socket_t sock) {
    sockets::setOption(sock, SOL_SOCKET, SO_REUSEADDR, 1);
  });
  // Every request is answered here, before the library's routing, except a
  // POST: the library reads its body first (forms only, so a small one) and
  // hands it over through a route.
  server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "POST") return httplib::Server::HandlerResponse::Unhandled;
    impl_->handle(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  server->Post(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
    impl_->handle(req, res);
  });
  server->set_payload_max_length(kLargestBody);

  impl_->stopping = false;
  const std::string& host = impl_->options.host;
  int port = impl_->options.port;
  if (port == 0) {
    port = server->bind_to_any_port(host);
  } else if (!server->bind_to_port(host, port)) {
    port = -1;
  }
  if (port <= 0) {
    throw std::runtime_error("cannot listen on " + host + ":" +
                             std::to_string(impl_->options.port));
  }
  impl_->port = port;

  auto listening = std::make_shared<std::atomic<bool>>(true);
  Impl::HttpServer* raw = server.get();
  impl_->thread = std::thread([raw, listening] {
    raw->listen_after_bind();
    *listening = false;
  });
  // stop() only takes effect once the loop runs, so start() returns only then.
  while (!raw->is_running() && *listening)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->server = std::move(server);
  if (!*listening) {
    stop();
    throw std::runtime_error("the server loop ended at once on " + host);
  }
  return port;
}

void Server::stop() {
  if (!impl_->server) return;
  impl_->stopping = true;
  impl_->shutDownConnections();
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
}

bool Server::isRunning() const { return impl_->server != nullptr; }

int Server::port() const { return impl_->port; }

std::string Server::baseUrl() const { return impl_->baseUrl(); }

}  // namespace vexalo::server
