// SPDX-License-Identifier: GPL-3.0-or-later
// One file's transfer: streamed into its temporary file (the rest of a cut
// one asked for with Range and If-Range), checked against the disk's room,
// judged whole or not, and moved into place.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "api/curl_setup.h"
#include "api/http_address.h"
#include "api/redirect_guard.h"
#include "api/transfers.h"
#include "utils/paths.h"
#include "utils/stdio_file.h"

namespace vexalo::transfers {

namespace {

// Large transfers move in large pieces: fewer callbacks and fewer writes.
constexpr long kDownloadBufferBytes = 512 * 1024;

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

}  // namespace vexalo::transfers
