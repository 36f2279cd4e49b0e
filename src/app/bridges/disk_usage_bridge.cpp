// SPDX-License-Identifier: GPL-3.0-or-later
#include "disk_usage_bridge.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "utils/disk_space.h"
#include "utils/log.h"
#include "utils/paths.h"

namespace vexalo {

// Everything here but the flags is touched on the worker thread only.
struct DiskUsageBridge::Worker {
  // The free space of the disk that holds the storage folder (the working
  // directory's until the engine made the folder).
  qlonglong freeBytes() const {
    const std::optional<DiskSpace> disk = libraryDiskSpace(workingDirectory);
    return disk ? static_cast<qlonglong>(disk->free) : -1;
  }

  Database& connection() {
    if (!db) {
      db.emplace(Database::openExisting(paths::databasePath(workingDirectory)));
      // Only reads go through here: the engine is the store's writer.
      db->execute("PRAGMA query_only = 1");
    }
    return *db;
  }

  // In the program's log rather than as a Qt warning: the figures are only
  // missing, and the next update may well bring them.
  void logFailure(const std::exception& e) const {
    LogFile log(paths::logPath(workingDirectory));
    log.write(std::string("Disk use could not be measured: ") + e.what());
  }

  std::string workingDirectory;
  std::optional<Database> db;
  // Made by start().
  std::optional<DiskUsage> usage;
  std::atomic<bool> stopping{false};
  std::atomic<bool> scanPosted{false};
};

DiskUsageBridge::DiskUsageBridge(QObject* parent)
    : QObject(parent), worker_(std::make_shared<Worker>()) {
  // The thread and its receiver exist from the start and for as long as the
  // bridge, so that a report of the engine's threads, whenever it comes, has
  // somewhere to go (after shutdown it simply waits unread).
  context_ = new QObject;
  context_->moveToThread(&thread_);
  thread_.setObjectName(QStringLiteral("Disk use"));
  thread_.start(QThread::LowPriority);
  if (auto* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &DiskUsageBridge::shutdown);
}

DiskUsageBridge::~DiskUsageBridge() {
  shutdown();
  // The thread has ended: nothing runs on the receiver any more.
  delete context_;
}

DiskUsageBridge& DiskUsageBridge::instance() {
  static DiskUsageBridge* bridge = new DiskUsageBridge(nullptr);
  return *bridge;
}

DiskUsageBridge* DiskUsageBridge::create(QQmlEngine*, QJSEngine*) {
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

template <typename Job>
void DiskUsageBridge::post(Job&& job) {
  QMetaObject::invokeMethod(context_, std::forward<Job>(job), Qt::QueuedConnection);
}

void DiskUsageBridge::start() {
  if (started_ || !thread_.isRunning()) return;
  started_ = true;
  post([worker = worker_, folder = paths::workingDirectory()] {
    worker->workingDirectory = folder;
    worker->usage.emplace(folder);
  });
  rescan();
}

void DiskUsageBridge::rescan() {
  // Scans asked for while one waits are that one.
  if (!started_ || worker_->scanPosted.exchange(true)) return;
  post([this, worker = worker_] {
    worker->scanPosted = false;
    if (worker->stopping) return;
    try {
      if (!worker->usage->scan(worker->connection(), [&worker] { return worker->stopping.load(); }))
        return;
    } catch (const std::exception& e) {
      worker->logFailure(e);
      return;
    }
    const DiskUsageFigures figures = worker->usage->figures();
    const qlonglong free = worker->freeBytes();
    QMetaObject::invokeMethod(
        this, [this, figures, free] { publish(figures, free); }, Qt::QueuedConnection);
  });
}

void DiskUsageBridge::contentFinished(std::int64_t contentId) {
  std::lock_guard lock(pendingMutex_);
  pending_.insert(contentId);
  if (refreshPosted_) return;
  refreshPosted_ = true;
  post([this] { refreshPending(); });
}

// On the worker thread.
void DiskUsageBridge::refreshPending() {
  std::set<std::int64_t> ids;
  {
    std::lock_guard lock(pendingMutex_);
    ids.swap(pending_);
    refreshPosted_ = false;
  }
  // Before start(), or while the first scan has not succeeded, the scan to
  // come sees these contents as they are.
  Worker& worker = *worker_;
  if (worker.stopping || !worker.usage || !worker.usage->scanned()) return;
  try {
    for (const std::int64_t id : ids) worker.usage->refreshContent(worker.connection(), id);
  } catch (const std::exception& e) {
    worker.logFailure(e);
  }
  const DiskUsageFigures figures = worker.usage->figures();
  const qlonglong free = worker.freeBytes();
  QMetaObject::invokeMethod(
      this, [this, figures, free] { publish(figures, free); }, Qt::QueuedConnection);
}

void DiskUsageBridge::publish(const DiskUsageFigures& figures, qlonglong freeBytes) {
  figures_ = figures;
  freeBytes_ = freeBytes;
  ready_ = true;
  emit figuresChanged();
}

void DiskUsageBridge::shutdown() {
  worker_->stopping = true;
  thread_.quit();
  thread_.wait();
}

QVariantMap DiskUsageBridge::usageOf(qlonglong languageId, bool muslim) const {
  const UsageFigure figure = figures_.usageOf(languageId, muslim);
  return {{QStringLiteral("contents"), static_cast<qlonglong>(figure.contents)},
          {QStringLiteral("bytes"), static_cast<qlonglong>(figure.bytes)}};
}

qlonglong DiskUsageBridge::bytesFreedByRemoving(qlonglong languageId, bool muslim,
                                                bool otherKept) const {
  return static_cast<qlonglong>(figures_.bytesFreedByRemoving(languageId, muslim, otherKept));
}

}  // namespace vexalo
