// SPDX-License-Identifier: GPL-3.0-or-later
// The downloader of files: the names of its temporary files, what cut or
// fetched-ahead downloads left in its folder, and one download at a time on
// its own handle (the transfer itself is FileGet's, in file_get.cpp).
#include "api/file_downloader.h"

#include <cstdio>
#include <filesystem>

#include "api/curl_setup.h"
#include "api/transfers.h"
#include "utils/paths.h"

namespace vexalo {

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
  transfers::ensureCurlInitialized();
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
