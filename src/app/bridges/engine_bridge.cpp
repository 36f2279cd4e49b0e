// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine_bridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <algorithm>

#include "database/db_api.h"
#include "database/scheduler.h"
#include "database/synchronizer.h"
#include "disk_usage_bridge.h"
#include "library/engine_removal.h"
#include "platform/background_priority.h"
#include "settings/settings_controller.h"
#include "utils/paths.h"

namespace vexalo {

namespace {
// File progress arrives for every few kilobytes; the screen needs a few
// updates a second at most.
constexpr qint64 kFileProgressIntervalMs = 150;
}  // namespace

EngineBridge::EngineBridge(QObject* parent) : QObject(parent) {
  fileProgressClock_.start();
  redownloadProgressClock_.start();
  if (auto* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &EngineBridge::shutdown);
}

EngineBridge::~EngineBridge() { shutdown(); }

EngineBridge& EngineBridge::instance() {
  static EngineBridge* bridge = new EngineBridge(nullptr);
  return *bridge;
}

EngineBridge* EngineBridge::create(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

void EngineBridge::setNeighbour(const QString& address) {
  neighbour_ = address;
  if (synchronizer_) synchronizer_->setNeighbour(address.toStdString());
  // A pass waiting for its minute takes the new source up now.
  if (synchronizer_ && scheduler_.isRunning()) scheduler_.schedule(*synchronizer_);
}

void EngineBridge::startupSync() {
  if (started_) return;
  started_ = true;
  starting_ = true;
  emit startingChanged();

  SynchronizerOptions options;
  options.workingDirectory = QDir::currentPath().toStdString();
  options.uiLanguageCode = settingsController().locale().toStdString();
  synchronizer_ = std::make_unique<Synchronizer>(options);
  synchronizer_->setNeighbour(neighbour_.toStdString());

  // Every report is posted to this object's thread; a report that arrives
  // after the bridge is gone is dropped with it.
  auto post = [this](auto&& fn) {
    QMetaObject::invokeMethod(this, std::forward<decltype(fn)>(fn), Qt::QueuedConnection);
  };
  SyncProgress progress;
  progress.operationChanged = [this, post](std::int64_t id, bool running) {
    post([this, id, running] {
      runningOperationId_ = running ? id : -1;
      // A new run finds out again whether its files fit.
      if (running) spaceNeeded_ = spaceFree_ = 0;
      contentsStored_ = 0;
      contentsTotal_ = -1;
      contentsPerMinute_ = 0;
      if (running) runClock_.start();
      currentFile_.clear();
      fileReceived_ = fileTotal_ = 0;
      emit progressChanged();
    });
  };
  progress.runSource = [this, post](const std::string& neighbour) {
    post([this, from = QString::fromStdString(neighbour)] {
      runningFrom_ = from;
      emit progressChanged();
    });
  };
  progress.diskSpaceShortage = [this, post](std::uint64_t needed, std::uint64_t free) {
    post([this, needed, free] {
      spaceNeeded_ = static_cast<qlonglong>(needed);
      spaceFree_ = static_cast<qlonglong>(free);
      emit progressChanged();
    });
  };
  progress.searchIndexProgress = [this, post](std::int64_t done, std::int64_t total) {
    post([this, done, total] {
      searchIndexDone_ = done;
      searchIndexTotal_ = total;
      emit searchIndexChanged();
    });
  };
  progress.serverReachability = [this, post](bool reachable) {
    post([this, reachable] {
      if (offline_ == !reachable) return;
      offline_ = !reachable;
      emit offlineChanged();
    });
  };
  progress.downloadCompleted = [this, post](std::int64_t languageId, bool muslim,
                                           std::int64_t contents) {
    post([this, languageId, muslim, contents] { emit downloadCompleted(languageId, muslim, contents); });
  };
  progress.contentStored = [this, post](std::int64_t, std::int64_t stored) {
    post([this, stored] {
      contentsStored_ = stored;
      // Over the whole run, so that one slow content (a large file) does not
      // swing the figure; known once a content is in and time has passed.
      const qint64 elapsed = runClock_.isValid() ? runClock_.elapsed() : 0;
      contentsPerMinute_ = stored > 0 && elapsed > 0 ? stored * 60000.0 / elapsed : 0;
      emit progressChanged();
    });
  };
  progress.contentsTotal = [this, post](std::int64_t, std::int64_t total) {
    post([this, total] {
      contentsTotal_ = total;
      emit progressChanged();
    });
  };
  progress.fileProgress = [this, post](const std::string& name, std::int64_t received,
                                       std::int64_t total) {
    // Runs on the engine's thread, the only one that touches the clock.
    const bool done = total > 0 && received >= total;
    if (!done && fileProgressClock_.elapsed() < kFileProgressIntervalMs) return;
    fileProgressClock_.restart();
    post([this, file = QString::fromStdString(name), received, total] {
      currentFile_ = file;
      fileReceived_ = received;
      fileTotal_ = total;
      emit progressChanged();
    });
  };
  progress.downloadAgainProgress = [this, post](std::int64_t id, std::int64_t received,
                                                std::int64_t total) {
    // Engine's thread, the only one that touches this clock.
    const bool edge = total <= 0 || received >= total;
    if (!edge && redownloadProgressClock_.elapsed() < kFileProgressIntervalMs) return;
    redownloadProgressClock_.restart();
    post([this, id, received, total] {
      redownloadingContentId_ = id;
      redownloadReceived_ = received;
      redownloadTotal_ = total;
      emit redownloadChanged();
    });
  };
  progress.downloadedAgain = [this, post](std::int64_t id, bool succeeded) {
    post([this, id, succeeded] { finishRedownload(id, succeeded); });
  };
  // The disk use is measured once the store is open, then follows the
  // engine content by content.
  DiskUsageBridge* diskUsage = &DiskUsageBridge::instance();
  // A removal takes many contents at once: they are measured again.
  connect(this, &EngineBridge::removalFinished, diskUsage, &DiskUsageBridge::rescan);
  connect(this, &EngineBridge::startupFinished, diskUsage, [diskUsage](int state) {
    if (state != Error) diskUsage->start();
  });
  progress.contentFinished = [diskUsage](std::int64_t id) { diskUsage->contentFinished(id); };
  synchronizer_->setProgress(std::move(progress));
  scheduler_.setPassObserver([this, post] { post([this] { emit passFinished(); }); });

  Synchronizer* engine = synchronizer_.get();
  startupThread_ = std::thread([this, engine, post] {
    StartupState state = StartupState::error;
    try {
      state = engine->startupSync();
    } catch (...) {
      // The startup reports its failures as a state; anything else is one too.
      state = StartupState::error;
    }
    post([this, state] { finishStartup(static_cast<int>(state)); });
  });
}

void EngineBridge::finishStartup(int state) {
  if (startupThread_.joinable()) startupThread_.join();
  // The screens read through their own connection on this thread.
  if (state != Error && !API::initialize()) state = Error;
  starting_ = false;
  emit startingChanged();
  emit startupFinished(state);
}

void EngineBridge::schedule() {
  if (synchronizer_ && !starting_) scheduler_.schedule(*synchronizer_);
}

void EngineBridge::downloadContentAgain(qlonglong contentId) {
  redownloads_.push_back(contentId);
  if (redownloadingContentId_ == -1) {
    redownloadingContentId_ = contentId;
    redownloadReceived_ = redownloadTotal_ = 0;
    emit redownloadChanged();
  }
  if (!synchronizer_ || closing_) {
    // No engine to ask: the answer still comes, as a failure, after this call.
    QMetaObject::invokeMethod(
        this, [this, contentId] { finishRedownload(contentId, false); }, Qt::QueuedConnection);
    return;
  }
  synchronizer_->requestDownloadAgain(contentId);
  // Served at once while the loop waits; between two contents during a pass.
  scheduler_.wake();
}

void EngineBridge::finishRedownload(qlonglong contentId, bool succeeded) {
  const auto found = std::find(redownloads_.begin(), redownloads_.end(), contentId);
  if (found != redownloads_.end()) redownloads_.erase(found);
  redownloadingContentId_ = redownloads_.empty() ? -1 : redownloads_.front();
  redownloadReceived_ = redownloadTotal_ = 0;
  emit redownloadChanged();
  emit contentDownloadedAgain(contentId, succeeded);
}

void EngineBridge::removeLanguage(qlonglong languageId, bool muslim) {
  if (closing_) return;
  std::lock_guard lock(removalMutex_);
  removals_.emplace_back(languageId, muslim);
  // One thread at a time works through the requests; one that has run out
  // of work is replaced by a new one.
  if (!removalThreadBusy_) {
    if (removalThread_.joinable()) removalThread_.join();
    removalThreadBusy_ = true;
    removalThread_ = std::thread([this] { runRemovals(); });
  }
}

void EngineBridge::runRemovals() {
  // Thousands of folders go one after the other: the window's threads come
  // first on a machine with few cores.
  lowerCurrentThreadPriority();
  auto post = [this](auto&& fn) {
    QMetaObject::invokeMethod(this, std::forward<decltype(fn)>(fn), Qt::QueuedConnection);
  };
  Synchronizer* engine = synchronizer_.get();
  const std::string folder = QDir::currentPath().toStdString();
  for (;;) {
    std::pair<qlonglong, bool> request;
    {
      std::lock_guard lock(removalMutex_);
      if (removals_.empty() || closing_) {
        removals_.clear();
        removalThreadBusy_ = false;
        return;
      }
      request = removals_.front();
    }
    const auto [languageId, muslim] = request;
    post([this, languageId, muslim] {
      removingLanguageId_ = languageId;
      removingMuslim_ = muslim;
      removalDone_ = removalTotal_ = 0;
      emit removalChanged();
    });
    LibraryRemoval::Hooks hooks;
    QElapsedTimer clock;
    clock.start();
    hooks.progress = [&](std::int64_t done, std::int64_t total) {
      // A few updates a second are enough for the screen.
      if (done < total && clock.elapsed() < kFileProgressIntervalMs) return;
      clock.restart();
      post([this, done, total] {
        removalDone_ = done;
        removalTotal_ = total;
        emit removalChanged();
      });
    };
    const bool removed = removeFromLibrary(engine, folder, {languageId, muslim}, std::move(hooks),
                                           [this] { return closing_.load(); })
                             .has_value();
    {
      std::lock_guard lock(removalMutex_);
      removals_.pop_front();
    }
    post([this, languageId, muslim, removed] {
      removingLanguageId_ = -1;
      removalDone_ = removalTotal_ = 0;
      emit removalChanged();
      emit removalFinished(languageId, muslim, removed);
    });
  }
}

void EngineBridge::shutdown() {
  closing_ = true;
  if (synchronizer_) synchronizer_->requestStop();
  scheduler_.stop();
  if (startupThread_.joinable()) startupThread_.join();
  if (removalThread_.joinable()) removalThread_.join();
  synchronizer_.reset();
}

}  // namespace vexalo
