// SPDX-License-Identifier: GPL-3.0-or-later
// The engine object itself: its connection to the server, its stop flag and its log.
#include "database/synchronizer.h"

#include <algorithm>

#include "api/client_api.h"
#include "constants/config.h"
#include "utils/paths.h"

namespace vexalo {

namespace {

// A probe asks whether the server is back, not for its data: a server that
// takes longer than this to send a few hundred bytes is not back yet.
HttpOptions probeLimits(HttpOptions options) {
  options.connectTimeoutSeconds = std::min(options.connectTimeoutSeconds, 3L);
  options.apiTimeoutSeconds = std::min(options.apiTimeoutSeconds, 5L);
  options.lowSpeedSeconds = std::min(options.lowSpeedSeconds, 5L);
  return options;
}

}  // namespace

Synchronizer::Synchronizer(SynchronizerOptions options)
    : EndpointsBase(Client::init(options.uiLanguageCode, options.http)),
      options_(std::move(options)),
      databasePath_(paths::databasePath(options_.workingDirectory)),
      storagePath_(paths::storagePath(options_.workingDirectory)),
      log_(paths::logPath(options_.workingDirectory)),
      probeClient_(Client::init(options_.uiLanguageCode, probeLimits(options_.http))) {
  client.setStopFlag(&stop_);
  probeClient_.setStopFlag(&stop_);
  downloader_ = std::make_unique<FileDownloader>(
      paths::partialDownloadsPath(options_.workingDirectory), options_.http);
  downloader_->setStopFlag(&transferCut_);
  pool_ = std::make_unique<TransferPool>(*downloader_, options_.transfers);
  pool_->setStopFlag(&transferCut_);
  imageWorker_ = std::thread([this] { imageRetryLoop(); });
}

Synchronizer::~Synchronizer() {
  requestStop();
  if (imageWorker_.joinable()) imageWorker_.join();
}

void Synchronizer::requestStop() {
  stop_ = true;
  transferCut_ = true;
  imageCut_ = true;
  {
    std::lock_guard lock(holdMutex_);
    holdChanged_.notify_all();
  }
  std::lock_guard lock(imageMutex_);
  imageWake_.notify_all();
}

void Synchronizer::logString(const std::string& message) { log_.write(message); }

void Synchronizer::setNeighbour(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::lock_guard lock(neighbourMutex_);
  neighbour_ = std::move(base);
}

std::string Synchronizer::neighbour() const {
  std::lock_guard lock(neighbourMutex_);
  return neighbour_;
}

std::string Synchronizer::runServerBase() const {
  return run_.base.empty() ? Config::serverBase() : run_.base;
}

std::string Synchronizer::apiBaseAt(const std::string& server) const {
  return server + "/" + options_.uiLanguageCode + "/Api";
}

std::string Synchronizer::runApiBase() const {
  return run_.base.empty() ? client.baseAddress() : apiBaseAt(run_.base);
}

HttpClient Synchronizer::probeClient(const std::string& apiBase) const {
  HttpClient probe(apiBase, probeLimits(options_.http));
  probe.setStopFlag(&stop_);
  return probe;
}

ApiResponse Synchronizer::requestApi(const std::string& path) {
  // Through the pool, over the connections of the files: the engine stays
  // within the limit of connections to the server.
  ApiResponse response = pool_->waitApi(pool_->startApi(runApiBase(), path));
  noteReachability(response);
  return response;
}

void Synchronizer::noteReachability(const ApiResponse& response) {
  // A request cut by the program's own stop, or by a removal, says nothing
  // about the server.
  if (response.status == 0 && transfersCut()) return;
  // Nor does a neighbour's answer: its silence ends its run instead.
  if (!run_.base.empty()) {
    if (response.status == 0) run_.lost = true;
    return;
  }
  const int reached = response.status != 0 ? 1 : 0;
  if (reached != serverReached_) {
    serverReached_ = reached;
    if (progress_.serverReachability) progress_.serverReachability(reached == 1);
  }
}

bool Synchronizer::probeServer() {
  try {
    const ApiResponse response = probeClient_.get("/get-priorities");
    noteReachability(response);
    return response.status != 0;
  } catch (...) {
    // The loop's wait must go on whatever the probe met.
    return false;
  }
}

void Synchronizer::logFailure(const std::string& line, const std::string& cause) {
  logString(line);
  logString("Cause: " + cause);
}

}  // namespace vexalo
