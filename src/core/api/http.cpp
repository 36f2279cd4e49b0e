#include "api/http.h"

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

namespace {

struct BodySink {
  std::string data;
  std::size_t limit;
  bool tooLarge = false;
  CURL* curl = nullptr;
  RedirectGuard* redirects = nullptr;
};

std::size_t collectApiHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  return sink->redirects->onHeader(sink->curl, std::string(data, size * count)) ? size * count : 0;
}

std::size_t collectBody(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  if (sink->data.size() + bytes > sink->limit) {
    sink->tooLarge = true;
    return 0;  // aborts the transfer
  }
  sink->data.append(ptr, bytes);
  return bytes;
}

}  // namespace

ApiResponse HttpClient::get(const std::string& path) {
  ApiResponse response;
  response.url = encodeAddress(baseAddress_ + path);
  CURL* curl = handle_->curl;
  if (!curl) {
    response.error = "no HTTP handle";
    return response;
  }
  RedirectGuard redirects(baseAddress_);
  BodySink sink{{}, options_.maxBodyBytes, false, curl, &redirects};
  ProgressContext context{stop_, nullptr};
  prepareGet(curl, response.url, options_, transferProgress, &context);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, options_.apiTimeoutSeconds);
  // The pages are JSON text and worth compressing on a slow line; gzip costs
  // the server little (brotli costs it more than the whole page). libcurl
  // hands the body over as it decompresses it, so the size limit holds for
  // the unpacked bytes before they are all unpacked.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectApiHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK) {
    response.error = sink.tooLarge ? "answer larger than " + std::to_string(sink.limit) + " bytes"
                     : !redirects.refused.empty() ? redirects.error()
                                                  : curl_easy_strerror(code);
    return response;
  }
  if (status < 200 || status > 299) {
    response.error = statusError(status);
    return response;
  }
  JsonReadResult read = readJson(sink.data, options_.json);
  if (!read.value) {
    response.error = std::move(read.error);
    return response;
  }
  response.status = status;
  response.body = std::move(read.value);
  return response;
}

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

std::string FileDownloader::temporaryPathFor(const std::string& targetPath) const {
  return temporaryPathFor(targetPath, temporarySuffix_.c_str());
}

std::string FileDownloader::temporaryPathFor(const std::string& targetPath,
                                             const char* suffix) const {
  // FNV-1a of the target's path: stable from run to run, so that a cut
  // download is found again. A collision only costs a fresh start, since
  // the kept bytes are resumed only while their validator still matches.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : targetPath) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return temporaryFolder_ + "/" + name + suffix;
}

void FileDownloader::discardPartial(const std::string& targetPath) const {
  discardPartial(targetPath, {});
}

void FileDownloader::discardPartial(const std::string& targetPath, const std::string& keep) const {
  // Both writers' names: a download of the same file cut short by the end of
  // an earlier run, or by the other writer, may have left its temporary file.
  std::error_code ignored;
  for (const char* suffix : {kTemporarySuffix, kSecondTemporarySuffix}) {
    const std::string temporary = temporaryPathFor(targetPath, suffix);
    if (temporary == keep) continue;
    std::filesystem::remove(temporary, ignored);
    std::filesystem::remove(temporary + kValidatorSuffix, ignored);
  }
}

namespace {

struct FileSink {
  std::FILE* file = nullptr;
  std::string temporary;
  // Bytes already in the temporary file from an earlier attempt, asked for
  // from there on; 0 when the transfer starts at the beginning.
  std::int64_t resumeFrom = 0;
  std::int64_t written = 0;  // by this attempt
  bool writeFailed = false;
  CURL* curl = nullptr;
  const FileDownloader::SpaceCheck* spaceCheck = nullptr;
  bool started = false;
  // The server answered a range that is not the one asked for.
  bool rangeMismatch = false;
  std::optional<DiskSpaceShortage> shortage;
  // Response headers of the last response (redirects start them afresh).
  std::string etag, lastModified, contentRange;
  RedirectGuard* redirects = nullptr;
};

std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const std::string line(data, size * count);
  if (!sink->redirects->onHeader(sink->curl, line)) return 0;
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
bool beginBody(FileSink* sink) {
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
      sink->file = std::freopen(sink->temporary.c_str(), "wb", sink->file);
      if (!sink->file) {
        sink->writeFailed = true;
        return false;
      }
      sink->resumeFrom = 0;
    }
  }
  if (sink->spaceCheck && *sink->spaceCheck) {
    curl_off_t declared = -1;
    curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    sink->shortage = (*sink->spaceCheck)(static_cast<std::int64_t>(declared));
    if (sink->shortage) return false;
  }
  // What a later attempt checks the rest against: the ETag, else the time
  // of change. Without either, a cut transfer starts over.
  const std::string validator = !sink->etag.empty() ? sink->etag : sink->lastModified;
  const std::string validatorPath = sink->temporary + FileDownloader::kValidatorSuffix;
  std::error_code ignored;
  if (validator.empty()) {
    std::filesystem::remove(validatorPath, ignored);
  } else {
    std::ofstream(validatorPath, std::ios::binary | std::ios::trunc) << validator;
  }
  return true;
}

std::size_t writeToFile(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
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

struct FileProgressContext {
  const std::atomic<bool>* stop;
  const FileDownloader::Progress* progress;  // may be null
  const FileSink* sink;
};

// The progress of the whole file: what an earlier attempt kept counts too.
int fileTransferProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* context = static_cast<FileProgressContext*>(user);
  if (context->stop && context->stop->load()) return 1;
  if (context->progress && *context->progress) {
    const std::int64_t kept = context->sink->resumeFrom;
    (*context->progress)(kept + received, total > 0 ? kept + total : total);
  }
  return 0;
}

}  // namespace

FileDownloader::Result FileDownloader::download(const std::string& url,
                                                const std::string& targetPath,
                                                const Progress& progress,
                                                const SpaceCheck& spaceCheck,
                                                const std::string& redirectsWithin) {
  namespace fs = std::filesystem;
  Result result;
  CURL* curl = handle_->curl;
  if (!curl) {
    result.error = "no HTTP handle";
    return result;
  }
  std::error_code ec;
  // The folder exists only with a file in it: a download that fails removes
  // the folder it made.
  const fs::path folder = fs::path(targetPath).parent_path();
  const bool folderMade = !fs::is_directory(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) {
    result.error = "cannot create folder: " + ec.message();
    return result;
  }
  const auto removeMadeFolder = [&] {
    std::error_code ignored;
    if (folderMade) fs::remove(folder, ignored);  // only while empty
  };
  fs::create_directories(temporaryFolder_, ec);
  if (ec) {
    result.error = "cannot create folder: " + ec.message();
    removeMadeFolder();
    return result;
  }

  RedirectGuard redirects(redirectsWithin);
  FileSink sink;
  sink.curl = curl;
  sink.redirects = &redirects;
  sink.spaceCheck = &spaceCheck;
  sink.temporary = temporaryPathFor(targetPath);
  const std::string validatorPath = sink.temporary + kValidatorSuffix;
  // A transfer cut earlier left its bytes and the validator of its answer:
  // ask for the rest of those same bytes.
  std::string validator;
  {
    std::ifstream in(validatorPath, std::ios::binary);
    std::getline(in, validator);
  }
  const auto kept = fs::file_size(sink.temporary, ec);
  if (!ec && kept > 0 && !validator.empty()) sink.resumeFrom = static_cast<std::int64_t>(kept);
  sink.file = std::fopen(sink.temporary.c_str(), sink.resumeFrom > 0 ? "ab" : "wb");
  if (!sink.file) {
    result.error = "cannot write " + sink.temporary;
    removeMadeFolder();
    return result;
  }
  std::setvbuf(sink.file, nullptr, _IOFBF, kDownloadBufferBytes);
  result.resumedFrom = sink.resumeFrom;

  const std::string address = encodeAddress(url);
  FileProgressContext context{stop_, &progress, &sink};
  prepareGet(curl, address, options_, fileTransferProgress, &context);
  // Files travel as they are: they are mostly compressed already, and the
  // length check compares the bytes written with the declared length.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, nullptr);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kDownloadBufferBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
  curl_slist* headers = nullptr;
  if (sink.resumeFrom > 0) {
    headers = curl_slist_append(headers, ("Range: bytes=" + std::to_string(sink.resumeFrom) + "-").c_str());
    headers = curl_slist_append(headers, ("If-Range: " + validator).c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // A failing status must not leave its error page in the file.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t declared = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, nullptr);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
  curl_slist_free_all(headers);

  // Whole against an interrupted program or transfer: the rename happens only
  // after the last byte reached the file. (No fsync: it would bound every
  // download by the disk's write speed rather than the network's.)
  bool flushed = sink.file && std::fflush(sink.file) == 0;
  bool diskFull = !flushed && errno == ENOSPC;
  const bool closed = sink.file && std::fclose(sink.file) == 0;
  if (!closed && errno == ENOSPC) diskFull = true;
  flushed = closed && flushed;
  // The last buffered bytes found the disk full.
  if (diskFull && !sink.shortage) {
    const std::int64_t rest = declared > 0 ? static_cast<std::int64_t>(declared) : sink.written;
    sink.shortage = DiskSpaceShortage(static_cast<std::uint64_t>(std::max<std::int64_t>(rest, 0)), 0);
  }

  // A transfer cut by the network, a time limit or the program's stop keeps
  // its bytes for the next attempt; anything else starts over.
  bool keepForResume = false;
  if (sink.shortage) {
    result.error = sink.shortage->what();
    result.noSpace = sink.shortage;
  } else if (!redirects.refused.empty()) {
    result.error = redirects.error();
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
    discardPartial(targetPath, sink.temporary);
    fs::remove(validatorPath, ec);
    fs::rename(sink.temporary, targetPath, ec);
    if (ec) {
      result.error = "cannot move the download into place: " + ec.message();
    } else {
      result.ok = true;
      result.received = sink.written;
      return result;
    }
  }
  result.received = sink.written;
  const auto onDisk = fs::file_size(sink.temporary, ec);
  if (keepForResume && !ec && onDisk > 0 && fs::exists(validatorPath, ec)) {
    removeMadeFolder();  // the kept bytes live in the folder of partial downloads
    return result;
  }
  fs::remove(sink.temporary, ec);
  fs::remove(validatorPath, ec);
  removeMadeFolder();
  return result;
}

}  // namespace vexalo
