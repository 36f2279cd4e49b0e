// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every GET of the engine shares: libcurl set up once for the process,
// the handle's options (time limits, redirects, protocols), the progress
// callback through which a stop request cuts a transfer, and the texts of
// what went wrong. Inside the core's HTTP code only.

#include <curl/curl.h>

#include <atomic>
#include <string>

#include "api/file_downloader.h"
#include "api/http_options.h"

namespace vexalo::transfers {

// libcurl's global setup, once per process, before the first handle.
void ensureCurlInitialized();

// The address, the limits, and a progress callback through which a stop
// request cuts the transfer.
void prepareGet(CURL* curl, const std::string& address, const HttpOptions& options,
                curl_xferinfo_callback progress, void* progressData);

struct ProgressContext {
  const std::atomic<bool>* stop;
  const FileDownloader::Progress* progress;  // may be null
};

// A progress callback for prepareGet, with a ProgressContext as its data.
int transferProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t);

// The error of an answer whose status is not a success.
std::string statusError(long status);

// A header's value without the spaces around it and the line's end.
std::string trimmed(std::string text);

}  // namespace vexalo::transfers
