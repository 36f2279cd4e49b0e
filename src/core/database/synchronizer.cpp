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
  downloader_ = std::make_unique<FileDownloader>(options_.http);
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

void Synchronizer::logFailure(const std::string& line, const std::string& cause) {
  logString(line);
  logString("Cause: " + cause);
}

}  // namespace vexalo
