// The engine object itself: its connection to the server, its stop flag and its log.
#include "database/synchronizer.h"

#include "api/client_api.h"
#include "utils/paths.h"

namespace vexalo {

Synchronizer::Synchronizer(SynchronizerOptions options)
    : EndpointsBase(Client::init(options.uiLanguageCode, options.http)),
      options_(std::move(options)),
      databasePath_(paths::databasePath(options_.workingDirectory)),
      storagePath_(paths::storagePath(options_.workingDirectory)),
      log_(paths::logPath(options_.workingDirectory)) {
  client.setStopFlag(&stop_);
  downloader_ = std::make_unique<FileDownloader>(
      paths::partialDownloadsPath(options_.workingDirectory), options_.http);
  downloader_->setStopFlag(&stop_);
  imageWorker_ = std::thread([this] { imageRetryLoop(); });
}

Synchronizer::~Synchronizer() {
  requestStop();
  if (imageWorker_.joinable()) imageWorker_.join();
}

void Synchronizer::requestStop() {
  stop_ = true;
  std::lock_guard lock(imageMutex_);
  imageWake_.notify_all();
}

void Synchronizer::logString(const std::string& message) { log_.write(message); }

ApiResponse Synchronizer::requestApi(const std::string& path) {
  ApiResponse response = client.get(path);
  // A request cut by the program's own stop says nothing about the server.
  if (response.status == 0 && stopRequested()) return response;
  const int reached = response.status != 0 ? 1 : 0;
  if (reached != serverReached_) {
    serverReached_ = reached;
    if (progress_.serverReachability) progress_.serverReachability(reached == 1);
  }
  return response;
}

void Synchronizer::logFailure(const std::string& line, const std::string& cause) {
  logString(line);
  logString("Cause: " + cause);
}

}  // namespace vexalo
