// SPDX-License-Identifier: GPL-3.0-or-later
// An API request: one GET answered into memory, up to the size limit, and
// read as JSON.
#include "api/http_client.h"

#include "api/curl_setup.h"
#include "api/http_address.h"
#include "api/redirect_guard.h"
#include "api/transfers.h"

namespace vexalo {

struct HttpClient::Handle {
  CURL* curl = nullptr;
  ~Handle() { curl_easy_cleanup(curl); }
};

HttpClient::HttpClient(std::string baseAddress, HttpOptions options)
    : baseAddress_(std::move(baseAddress)), options_(options), handle_(std::make_unique<Handle>()) {
  transfers::ensureCurlInitialized();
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

}  // namespace vexalo
