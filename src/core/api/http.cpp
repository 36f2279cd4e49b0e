// SPDX-License-Identifier: GPL-3.0-or-later
#include "api/http.h"

#include "api/transfers.h"
#include "utils/paths.h"
#include "utils/stdio_file.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace vexalo {

namespace {

void ensureCurlInitialized() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool allowedInAddress(unsigned char c) {
  if (std::isalnum(c) && c < 0x80) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case ':': case '/': case '?': case '#':
    case '[': case ']': case '@': case '!': case '$': case '&': case '\'': case '(':
    case ')': case '*': case '+': case ',': case ';': case '=': case '%':
      return true;
    default:
      return false;
  }
}

// What every GET of the engine shares: the address, the limits, and a
// progress callback through which a stop request cuts the transfer.
void prepareGet(CURL* curl, const std::string& address, const HttpOptions& options,
                curl_xferinfo_callback progress, void* progressData) {
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, progressData);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
  curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

struct ProgressContext {
  const std::atomic<bool>* stop;
  const FileDownloader::Progress* progress;  // may be null
};

int transferProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* context = static_cast<ProgressContext*>(user);
  if (context->stop && context->stop->load()) return 1;
  if (context->progress && *context->progress) (*context->progress)(received, total);
  return 0;
}

std::string statusError(long status) { return "HTTP status " + std::to_string(status); }

// Large transfers move in large pieces: fewer callbacks and fewer writes.
constexpr long kDownloadBufferBytes = 512 * 1024;

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

// The parts of an address that make its server; none when it is no address.
struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

std::optional<Origin> originOf(CURLU* url) {
  Origin origin;
  const auto part = [url](CURLUPart which, unsigned flags, std::string& out) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK) return false;
    out = text;
    curl_free(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return true;
  };
  if (!part(CURLUPART_SCHEME, 0, origin.scheme) || !part(CURLUPART_HOST, 0, origin.host) ||
      !part(CURLUPART_PORT, CURLU_DEFAULT_PORT, origin.port))
    return std::nullopt;
  return origin;
}

// `reference` read against `base` (a Location header may be relative).
std::optional<Origin> originOf(const std::string& reference, const std::string& base = {}) {
  CURLU* url = curl_url();
  if (!url) return std::nullopt;
  std::optional<Origin> origin;
  if ((base.empty() || curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK) &&
      curl_url_set(url, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK)
    origin = originOf(url);
  curl_url_cleanup(url);
  return origin;
}

// Watches the status lines and Location headers of a transfer's answers and
// stops the transfer before it follows a redirect away from the allowed
// server. (libcurl follows redirects itself and knows no such bound.)
struct RedirectGuard {
  std::optional<Origin> allowed;  // none: any http or https address
  long status = 0;                // of the answer whose headers are coming in
  std::string refused;            // the address a redirect was refused to

  explicit RedirectGuard(const std::string& allowedBase) {
    if (!allowedBase.empty()) allowed = originOf(allowedBase).value_or(Origin{});
  }

  // False to stop the transfer.
  bool onHeader(CURL* curl, const std::string& line) {
    if (line.rfind("HTTP/", 0) == 0) {
      const std::size_t space = line.find(' ');
      status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
      return true;
    }
    if (!allowed || status < 300 || status > 399) return true;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return true;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "location") return true;
    const std::string target = trimmed(line.substr(colon + 1));
    char* current = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &current);
    const std::optional<Origin> origin = originOf(target, current ? current : "");
    if (origin && *origin == *allowed) return true;
    refused = target;
    return false;
  }

  std::string error() const { return "redirect away from the server refused: " + refused; }
};

}  // namespace

bool sameOrigin(const std::string& address, const std::string& base) {
  const std::optional<Origin> a = originOf(address);
  const std::optional<Origin> b = originOf(base);
  return a && b && *a == *b;
}

std::string encodeAddress(const std::string& address) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(address.size());
  for (unsigned char c : address) {
    if (allowedInAddress(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

struct HttpClient::Handle {
  CURL* curl = nullptr;
  ~Handle() { curl_easy_cleanup(curl); }
};

HttpClient::HttpClient(std::string baseAddress, HttpOptions options)
    : baseAddress_(std::move(baseAddress)), options_(options), handle_(std::make_unique<Handle>()) {
  ensureCurlInitialized();
  handle_->curl = curl_easy_init();
}

HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

ApiResponse HttpClient::get(const std::string& path) {
  CURL* curl = handle_->curl;
  if (!curl) {
    ApiResponse response;
    response.url = encodeAddress(baseAddress_ + path);
    response.error = "no HTTP handle";
    return response;
  }
  transfers::ApiGet request(baseAddress_, path, options_, stop_);
  request.begin(curl);
  return request.finish(curl_easy_perform(curl));
}

namespace transfers {

namespace {

std::size_t collectApiHeader(char* data, std::size_t size, std::size_t count, void* user);
std::size_t collectBody(char* ptr, std::size_t size, std::size_t count, void* user);

}  // namespace

struct ApiGet::State {
  std::string url;
  std::string data;
  std::size_t limit;
  bool tooLarge = false;
  CURL* curl = nullptr;
  RedirectGuard redirects;
  ProgressContext context;
  HttpOptions options;
};

namespace {

std::size_t collectApiHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<ApiGet::State*>(user);
  return state->redirects.onHeader(state->curl, std::string(data, size * count)) ? size * count : 0;
}

std::size_t collectBody(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<ApiGet::State*>(user);
  const std::size_t bytes = size * count;
  if (state->data.size() + bytes > state->limit) {
    state->tooLarge = true;
    return 0;  // aborts the transfer
  }
  state->data.append(ptr, bytes);
  return bytes;
}

}  // namespace

ApiGet::ApiGet(const std::string& baseAddress, const std::string& path, const HttpOptions& options,
               const std::atomic<bool>* stop)
    : state_(new State{encodeAddress(baseAddress + path), {}, options.maxBodyBytes, false, nullptr,
                       RedirectGuard(baseAddress), ProgressContext{stop, nullptr}, options}) {}

ApiGet::~ApiGet() { delete state_; }

void ApiGet::begin(CURL* curl) {
  state_->curl = curl;
  prepareGet(curl, state_->url, state_->options, transferProgress, &state_->context);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, state_->options.apiTimeoutSeconds);
  // The pages are JSON text and worth compressing on a slow line; gzip costs
  // the server little (brotli costs it more than the whole page). libcurl
  // hands the body over as it decompresses it, so the size limit holds for
  // the unpacked bytes before they are all unpacked.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, state_);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectApiHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, state_);
}

ApiResponse ApiGet::finish(CURLcode code) {
  ApiResponse response;
  response.url = state_->url;
  long status = 0;
  curl_easy_getinfo(state_->curl, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK) {
    response.error = state_->tooLarge ? "answer larger than " + std::to_string(state_->limit) + " bytes"
                     : !state_->redirects.refused.empty() ? state_->redirects.error()
                                                          : curl_easy_strerror(code);
    return response;
  }
  // An answer, even a refusal, says the server is there.
  response.status = status;
  if (status < 200 || status > 299) {
    response.error = statusError(status);
    return response;
  }
  JsonReadResult read = readJson(state_->data, state_->options.json);
  if (!read.value) {
    response.error = std::move(read.error);
    return response;
  }
  response.body = std::move(read.value);
  return response;
}

}  // namespace transfers

struct FileDownloader::Handle {
  CURL* curl = nullptr;
  ~Handle() { curl_easy_cleanup(curl); }
};

FileDownloader::FileDownloader(std::string temporaryFolder, HttpOptions options,
                               std::string temporarySuffix)
    : temporaryFolder_(std::move(temporaryFolder)),
      options_(options),
      temporarySuffix_(std::move(temporarySuffix)),
      handle_(std::make_unique<Handle>()) {
  ensureCurlInitialized();
  handle_->curl = curl_easy_init();
}

FileDownloader::~FileDownloader() = default;

std::string FileDownloader::temporaryPathFor(const std::string& url) const {
  return pathFor(url, temporarySuffix_.c_str());
}

std::string FileDownloader::finishedPathFor(const std::string& url) const {
  return pathFor(url, kFinishedSuffix);
}

std::string FileDownloader::pathFor(const std::string& key, const char* suffix) const {
  // FNV-1a of the key: stable from run to run, so that a cut download is
  // found again. A collision only costs a fresh start, since the kept bytes
  // are resumed only while their validator still matches.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return temporaryFolder_ + "/" + name + suffix;
}

void FileDownloader::adoptEarlierPartial(const std::string& url,
                                         const std::string& targetPath) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string earlier = pathFor(targetPath, temporarySuffix_.c_str());
  if (!fs::exists(paths::fromUtf8(earlier), ec)) return;
  const std::string now = temporaryPathFor(url);
  if (fs::exists(paths::fromUtf8(now), ec)) return;
  fs::rename(paths::fromUtf8(earlier), paths::fromUtf8(now), ec);
  if (!ec)
    fs::rename(paths::fromUtf8(earlier + kValidatorSuffix), paths::fromUtf8(now + kValidatorSuffix),
               ec);
}

std::optional<FileDownloader::Result> FileDownloader::placeFetchedAhead(
    const std::string& url, const std::string& targetPath) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path finished = paths::fromUtf8(finishedPathFor(url));
  const fs::path target = paths::fromUtf8(targetPath);
  if (!fs::is_regular_file(finished, ec)) return std::nullopt;
  Result result;
  const auto size = fs::file_size(finished, ec);
  fs::create_directories(target.parent_path(), ec);
  if (!ec) fs::rename(finished, target, ec);
  if (ec) {
    result.error = "cannot move the download into place: " + ec.message();
    return result;
  }
  discardPartial(url);
  result.ok = true;
  result.resumedFrom = static_cast<std::int64_t>(size);
  return result;
}

void FileDownloader::discardPartial(const std::string& url) const { discardPartial(url, {}); }

void FileDownloader::discardPartial(const std::string& url, const std::string& keep) const {
  // Both writers' names: a download of the same file cut short by the end of
  // an earlier run, or by the other writer, may have left its temporary file.
  std::error_code ignored;
  for (const char* suffix : {kTemporarySuffix, kSecondTemporarySuffix}) {
    const std::string temporary = pathFor(url, suffix);
    if (temporary == keep) continue;
    std::filesystem::remove(paths::fromUtf8(temporary), ignored);
    std::filesystem::remove(paths::fromUtf8(temporary + kValidatorSuffix), ignored);
  }
  const std::string finished = finishedPathFor(url);
  if (finished != keep) std::filesystem::remove(paths::fromUtf8(finished), ignored);
}

namespace transfers {

namespace {

std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* user);
std::size_t writeToFile(char* ptr, std::size_t size, std::size_t count, void* user);
int fileTransferProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t);

}  // namespace

struct FileGet::State {
  const FileDownloader* owner = nullptr;
  std::string url;
  std::string targetPath;  // empty when fetched ahead
  FileDownloader::Progress progress;
  FileDownloader::SpaceCheck spaceCheck;
  RedirectGuard redirects;
  const std::atomic<bool>* stop = nullptr;

  std::FILE* file = nullptr;
  std::string temporary{};
  std::string validatorPath{};
  // Bytes already in the temporary file from an earlier attempt, asked for
  // from there on; 0 when the transfer starts at the beginning.
  std::int64_t resumeFrom = 0;
  std::int64_t written = 0;  // by this attempt
  // Where this attempt asked to begin, whatever the answer was.
  std::int64_t askedFrom = 0;
  bool writeFailed = false;
  CURL* curl = nullptr;
  bool started = false;
  // The server answered a range that is not the one asked for.
  bool rangeMismatch = false;
  std::optional<DiskSpaceShortage> shortage{};
  // Response headers of the last response (redirects start them afresh).
  std::string etag{}, lastModified{}, contentRange{};
  curl_slist* headers = nullptr;
  // The target's folder, when this transfer made it.
  bool folderMade = false;

  bool fetchedAhead() const { return targetPath.empty(); }
  void removeMadeFolder() const {
    std::error_code ignored;
    if (folderMade) std::filesystem::remove(paths::fromUtf8(targetPath).parent_path(), ignored);
  }
};

namespace {

std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileGet::State*>(user);
  const std::string line(data, size * count);
  if (!sink->redirects.onHeader(sink->curl, line)) return 0;
  if (line.rfind("HTTP/", 0) == 0) {
    sink->etag.clear();
    sink->lastModified.clear();
    sink->contentRange.clear();
  }
  const std::size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string value = trimmed(line.substr(colon + 1));
    if (name == "etag") sink->etag = value;
    if (name == "last-modified") sink->lastModified = value;
    if (name == "content-range") sink->contentRange = value;
  }
  return size * count;
}

// Called with the first bytes of the body, when the headers are in: whether
// the answer continues the bytes on disk, replaces them or does not fit.
bool beginBody(FileGet::State* sink) {
  long status = 0;
  curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
  if (sink->resumeFrom > 0) {
    if (status == 206) {
      // Only the rest of the same bytes, from where they stopped.
      const std::string expected = "bytes " + std::to_string(sink->resumeFrom) + "-";
      if (sink->contentRange.rfind(expected, 0) != 0) {
        sink->rangeMismatch = true;
        return false;
      }
    } else {
      // The whole file came: what was kept is dropped.
      sink->file = reopenFile(paths::fromUtf8(sink->temporary), "wb", sink->file);
      if (!sink->file) {
        sink->writeFailed = true;
        return false;
      }
      sink->resumeFrom = 0;
    }
  }
  if (sink->spaceCheck) {
    curl_off_t declared = -1;
    curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    sink->shortage = sink->spaceCheck(static_cast<std::int64_t>(declared));
    if (sink->shortage) return false;
  }
  // What a later attempt checks the rest against: the ETag, else the time
  // of change. Without either, a cut transfer starts over.
  const std::string validator = !sink->etag.empty() ? sink->etag : sink->lastModified;
  std::error_code ignored;
  if (validator.empty()) {
    std::filesystem::remove(paths::fromUtf8(sink->validatorPath), ignored);
  } else {
    std::ofstream(paths::fromUtf8(sink->validatorPath), std::ios::binary | std::ios::trunc)
        << validator;
  }
  return true;
}

std::size_t writeToFile(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileGet::State*>(user);
  const std::size_t bytes = size * count;
  if (!sink->started) {
    sink->started = true;
    if (!beginBody(sink)) return 0;
  }
  if (std::fwrite(ptr, 1, bytes, sink->file) != bytes) {
    sink->writeFailed = true;
    if (errno == ENOSPC) {
      // The disk filled up midway: what the rest needed is not known here.
      curl_off_t declared = -1;
      curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
      const std::int64_t rest = declared > 0 ? static_cast<std::int64_t>(declared) - sink->written
                                             : static_cast<std::int64_t>(bytes);
      sink->shortage = DiskSpaceShortage(static_cast<std::uint64_t>(std::max<std::int64_t>(rest, 0)), 0);
    }
    return 0;
  }
  sink->written += static_cast<std::int64_t>(bytes);
  return bytes;
}

// The progress of the whole file: what an earlier attempt kept counts too.
int fileTransferProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* sink = static_cast<FileGet::State*>(user);
  if (sink->stop && sink->stop->load()) return 1;
  if (sink->progress) {
    const std::int64_t kept = sink->resumeFrom;
    sink->progress(kept + received, total > 0 ? kept + total : total);
  }
  return 0;
}

}  // namespace

FileGet::FileGet(const FileDownloader& owner, std::string url, std::string targetPath,
                 FileDownloader::Progress progress, FileDownloader::SpaceCheck spaceCheck,
                 std::string redirectsWithin, const std::atomic<bool>* stop)
    : state_(new State{.owner = &owner,
                       .url = std::move(url),
                       .targetPath = std::move(targetPath),
                       .progress = std::move(progress),
                       .spaceCheck = std::move(spaceCheck),
                       .redirects = RedirectGuard(redirectsWithin),
                       .stop = stop}) {}

FileGet::~FileGet() {
  if (state_->file) std::fclose(state_->file);
  curl_slist_free_all(state_->headers);
  delete state_;
}

void FileGet::reportTo(FileDownloader::Progress progress) { state_->progress = std::move(progress); }

std::optional<FileDownloader::Result> FileGet::begin(CURL* curl) {
  namespace fs = std::filesystem;
  State& sink = *state_;
  const FileDownloader& owner = *sink.owner;
  FileDownloader::Result result;
  std::error_code ec;
  const std::string finished = owner.finishedPathFor(sink.url);
  if (!sink.fetchedAhead()) {
    if (auto placed = owner.placeFetchedAhead(sink.url, sink.targetPath)) return placed;
    // The folder exists only with a file in it: a download that fails
    // removes the folder it made.
    const fs::path folder = paths::fromUtf8(sink.targetPath).parent_path();
    sink.folderMade = !fs::is_directory(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) {
      result.error = "cannot create folder: " + ec.message();
      return result;
    }
    owner.adoptEarlierPartial(sink.url, sink.targetPath);
  } else if (fs::is_regular_file(finished, ec)) {
    result.ok = true;
    return result;
  }
  fs::create_directories(paths::fromUtf8(owner.temporaryFolder()), ec);
  if (ec) {
    result.error = "cannot create folder: " + ec.message();
    sink.removeMadeFolder();
    return result;
  }

  sink.curl = curl;
  sink.temporary = owner.temporaryPathFor(sink.url);
  sink.validatorPath = sink.temporary + FileDownloader::kValidatorSuffix;
  // A transfer cut earlier left its bytes and the validator of its answer:
  // ask for the rest of those same bytes.
  std::string validator;
  {
    std::ifstream in(paths::fromUtf8(sink.validatorPath), std::ios::binary);
    std::getline(in, validator);
  }
  const fs::path temporary = paths::fromUtf8(sink.temporary);
  const auto kept = fs::file_size(temporary, ec);
  if (!ec && kept > 0 && !validator.empty()) sink.resumeFrom = static_cast<std::int64_t>(kept);
  sink.askedFrom = sink.resumeFrom;
  sink.file = openFile(temporary, sink.resumeFrom > 0 ? "ab" : "wb");
  if (!sink.file) {
    result.error = "cannot write " + sink.temporary;
    sink.removeMadeFolder();
    return result;
  }
  std::setvbuf(sink.file, nullptr, _IOFBF, kDownloadBufferBytes);

  const std::string address = encodeAddress(sink.url);
  prepareGet(curl, address, owner.options(), fileTransferProgress, &sink);
  // Files travel as they are: they are mostly compressed already, and the
  // length check compares the bytes written with the declared length.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, nullptr);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 0L);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kDownloadBufferBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
  if (sink.resumeFrom > 0) {
    sink.headers = curl_slist_append(sink.headers, ("Range: bytes=" + std::to_string(sink.resumeFrom) + "-").c_str());
    sink.headers = curl_slist_append(sink.headers, ("If-Range: " + validator).c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, sink.headers);
  // A failing status must not leave its error page in the file.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  return std::nullopt;
}

FileDownloader::Result FileGet::finish(CURLcode code) {
  namespace fs = std::filesystem;
  State& sink = *state_;
  const FileDownloader& owner = *sink.owner;
  CURL* curl = sink.curl;
  FileDownloader::Result result;
  result.resumedFrom = sink.askedFrom;
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t declared = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, nullptr);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
  curl_slist_free_all(sink.headers);
  sink.headers = nullptr;
  const fs::path temporary = paths::fromUtf8(sink.temporary);
  const fs::path validator = paths::fromUtf8(sink.validatorPath);

  // Whole against an interrupted program or transfer: the rename happens only
  // after the last byte reached the file. (No fsync: it would bound every
  // download by the disk's write speed rather than the network's.)
  bool flushed = sink.file && std::fflush(sink.file) == 0;
  bool diskFull = !flushed && errno == ENOSPC;
  const bool closed = sink.file && std::fclose(sink.file) == 0;
  sink.file = nullptr;
  if (!closed && errno == ENOSPC) diskFull = true;
  flushed = closed && flushed;
  // The last buffered bytes found the disk full.
  if (diskFull && !sink.shortage) {
    const std::int64_t rest = declared > 0 ? static_cast<std::int64_t>(declared) : sink.written;
    sink.shortage = DiskSpaceShortage(static_cast<std::uint64_t>(std::max<std::int64_t>(rest, 0)), 0);
  }

  // A transfer cut by the network, a time limit or the program's stop keeps
  // its bytes for the next attempt; anything else starts over.
  std::error_code ec;
  bool keepForResume = false;
  if (sink.shortage) {
    result.error = sink.shortage->what();
    result.noSpace = sink.shortage;
  } else if (!sink.redirects.refused.empty()) {
    result.error = sink.redirects.error();
  } else if (sink.rangeMismatch) {
    result.error = "the server answered another range than bytes " +
                   std::to_string(sink.resumeFrom) + "-";
  } else if (code != CURLE_OK) {
    result.error = sink.writeFailed ? "cannot write " + sink.temporary
                   : code == CURLE_HTTP_RETURNED_ERROR ? statusError(status)
                                                       : curl_easy_strerror(code);
    keepForResume = !sink.writeFailed && code != CURLE_HTTP_RETURNED_ERROR;
  } else if (status < 200 || status > 299) {
    result.error = statusError(status);
  } else if (declared >= 0 && declared != sink.written) {
    result.error = "received " + std::to_string(sink.written) + " of " +
                   std::to_string(static_cast<long long>(declared)) + " bytes";
    keepForResume = true;
  } else if (!flushed) {
    result.error = "cannot write " + sink.temporary;
  } else {
    // Everything but the bytes themselves goes before the rename, so that a
    // program ended at any moment leaves either the whole file under its
    // final name and nothing else, or a temporary file that the next attempt
    // fetches again (without its validator it is not resumed). Removed after
    // the rename, a validator outlived a kill in between, beside no bytes and
    // for a file that no attempt asks for again.
    owner.discardPartial(sink.url, sink.temporary);
    fs::remove(validator, ec);
    // Fetched ahead, the whole file waits under its own name for the
    // download that places it.
    const std::string destination =
        sink.fetchedAhead() ? owner.finishedPathFor(sink.url) : sink.targetPath;
    fs::rename(temporary, paths::fromUtf8(destination), ec);
    if (ec) {
      result.error = "cannot move the download into place: " + ec.message();
    } else {
      result.ok = true;
      result.received = sink.written;
      return result;
    }
  }
  result.received = sink.written;
  const auto onDisk = fs::file_size(temporary, ec);
  if (keepForResume && !ec && onDisk > 0 && fs::exists(validator, ec)) {
    sink.removeMadeFolder();  // the kept bytes live in the folder of partial downloads
    return result;
  }
  fs::remove(temporary, ec);
  fs::remove(validator, ec);
  sink.removeMadeFolder();
  return result;
}

}  // namespace transfers

FileDownloader::Result FileDownloader::download(const std::string& url,
                                                const std::string& targetPath,
                                                const Progress& progress,
                                                const SpaceCheck& spaceCheck,
                                                const std::string& redirectsWithin) {
  CURL* curl = handle_->curl;
  if (!curl) {
    Result result;
    result.error = "no HTTP handle";
    return result;
  }
  transfers::FileGet transfer(*this, url, targetPath, progress, spaceCheck, redirectsWithin, stop_);
  if (auto done = transfer.begin(curl)) return *done;
  return transfer.finish(curl_easy_perform(curl));
}

}  // namespace vexalo
