// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of one GET from the moment its handle is prepared to the moment
// its answer is judged, apart from who performs it: HttpClient and
// FileDownloader perform one at a time, TransferPool many side by side. Both
// kinds keep every rule of their class (limits, redirects, ranges, space).
// Inside the core's HTTP code only.

#include <curl/curl.h>

#include <atomic>
#include <optional>
#include <string>

#include "api/http.h"

namespace vexalo::transfers {

// The answer of an API request, collected in memory up to the size limit.
class ApiGet {
 public:
  // `baseAddress` bounds the redirects; `path` begins with "/".
  ApiGet(const std::string& baseAddress, const std::string& path, const HttpOptions& options,
         const std::atomic<bool>* stop);
  ~ApiGet();
  ApiGet(const ApiGet&) = delete;
  ApiGet& operator=(const ApiGet&) = delete;

  void begin(CURL* curl);
  ApiResponse finish(CURLcode code);

  struct State;  // what libcurl's callbacks see

 private:
  State* state_;
};

// A file streamed into the folder of partial downloads and then either moved
// to its target or, fetched ahead, left there whole for a later download to
// move.
class FileGet {
 public:
  // `targetPath` empty: fetched ahead.
  FileGet(const FileDownloader& owner, std::string url, std::string targetPath,
          FileDownloader::Progress progress, FileDownloader::SpaceCheck spaceCheck,
          std::string redirectsWithin, const std::atomic<bool>* stop);
  ~FileGet();
  FileGet(const FileGet&) = delete;
  FileGet& operator=(const FileGet&) = delete;

  // Prepares `curl`; the result when there is nothing to transfer (the file
  // is already whole, or its folders cannot be made).
  std::optional<FileDownloader::Result> begin(CURL* curl);
  FileDownloader::Result finish(CURLcode code);
  // From now on the transfer's progress goes to `progress` (may be empty).
  void reportTo(FileDownloader::Progress progress);

  struct State;  // what libcurl's callbacks see

 private:
  State* state_;
};

}  // namespace vexalo::transfers
