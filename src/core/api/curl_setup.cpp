// SPDX-License-Identifier: GPL-3.0-or-later
#include "api/curl_setup.h"

#include <mutex>

namespace vexalo::transfers {

// Prepares libcurl and its GET handles, and turns progress and header values into what callers
// use. The global setup must come before the first handle; call_once makes concurrent callers wait
// for it. The progress data given to prepareGet must outlive the transfer.
void ensureCurlInitialized() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void prepareGet(CURL* curl, const std::string& address, const HttpOptions& options,
                curl_xferinfo_callback progress, void* progressData) {
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // libcurl calls the progress function only with this option at 0; otherwise a stop request would
  // go unnoticed.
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

int transferProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* context = static_cast<ProgressContext*>(user);
  // A non-zero return makes libcurl abort the transfer.
  if (context->stop && context->stop->load()) return 1;
  // Tests the pointer, then the function: calling an empty std::function throws.
  if (context->progress && *context->progress) (*context->progress)(received, total);
  return 0;
}

std::string statusError(long status) { return "HTTP status " + std::to_string(status); }

std::string trimmed(std::string text) {
  // Text of spaces alone ends up empty here; tabs are kept.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

}  // namespace vexalo::transfers
