// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/http_options.h"
#include "utils/disk_space.h"

namespace vexalo {

// Plain GETs of full addresses into files. Each download streams into a
// temporary file in a folder of its own and is renamed into place only after
// a complete 2xx transfer, so a file under its final name is always whole and
// memory stays bounded whatever the file's size. The temporary file's name is
// short and made from the file's address, so no name a server chooses can
// reach it or push it past the file system's name length, and a transfer
// started before its target was known (see TransferPool) is found by the
// download that places it. A transfer that is cut keeps its temporary file;
// the next attempt asks for the rest (Range, If-Range) and appends it when
// the server sends exactly that, else starts over.
class FileDownloader {
 public:
  using Progress = std::function<void(std::int64_t received, std::int64_t total)>;
  // Asked once the answer's headers are in, with its declared length (-1
  // when unknown), before any byte is written: a shortage stops the
  // transfer there.
  using SpaceCheck = std::function<std::optional<DiskSpaceShortage>(std::int64_t declared)>;
  struct Result {
    bool ok = false;
    std::string error;
    // Set when the file did not fit: refused by the check, or the disk
    // filled up while writing.
    std::optional<DiskSpaceShortage> noSpace;
    // Where this attempt began (bytes kept from a cut one) and how many
    // bytes it received.
    std::int64_t resumedFrom = 0;
    std::int64_t received = 0;
  };

  static constexpr const char* kTemporarySuffix = ".part";
  // For a second writer of the same files (the background image attempts).
  static constexpr const char* kSecondTemporarySuffix = ".part2";
  // Beside a kept temporary file: the validator (ETag or Last-Modified) of
  // the answer its bytes came from, so that the rest is asked for only while
  // the file is the same.
  static constexpr const char* kValidatorSuffix = ".validator";
  // A whole file fetched ahead of its target, waiting to be placed.
  static constexpr const char* kFinishedSuffix = ".done";

  // `temporaryFolder` must be on the targets' file system (the rename into
  // place does not copy) and hold nothing else.
  FileDownloader(std::string temporaryFolder, HttpOptions options = {},
                 std::string temporarySuffix = kTemporarySuffix);
  ~FileDownloader();
  FileDownloader(const FileDownloader&) = delete;
  FileDownloader& operator=(const FileDownloader&) = delete;

  // Creates the target's folder (with parents) when missing. With
  // `redirectsWithin`, redirects are followed only to that address's server
  // (scheme, host and port); without, to any http or https address. A whole
  // file fetched ahead from `url` is moved into place without a request.
  Result download(const std::string& url, const std::string& targetPath,
                  const Progress& progress = {}, const SpaceCheck& spaceCheck = {},
                  const std::string& redirectsWithin = {});
  void setStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }

  // The temporary name this downloader writes the file at `url` to, and the
  // name of the whole file when it was fetched ahead.
  std::string temporaryPathFor(const std::string& url) const;
  std::string finishedPathFor(const std::string& url) const;
  // Removes what cut downloads of `url` left under the temporary names of
  // either writer, with their validators, and a copy fetched ahead: for a
  // target already in place.
  void discardPartial(const std::string& url) const;

  const std::string& temporaryFolder() const { return temporaryFolder_; }
  const HttpOptions& options() const { return options_; }
  // Moves the whole file fetched ahead from `url` to `targetPath` (making
  // its folder); none when there is no such file.
  std::optional<Result> placeFetchedAhead(const std::string& url,
                                          const std::string& targetPath) const;
  // Earlier builds named the temporary file after the target's path: a cut
  // download of theirs is taken over under the address's name.
  void adoptEarlierPartial(const std::string& url, const std::string& targetPath) const;
  // `keep` survives (the temporary file of the transfer that just ended).
  void discardPartial(const std::string& url, const std::string& keep) const;

 private:
  std::string pathFor(const std::string& key, const char* suffix) const;

  struct Handle;
  std::string temporaryFolder_;
  HttpOptions options_;
  std::string temporarySuffix_;
  std::unique_ptr<Handle> handle_;
  const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace vexalo
