// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "library/disk_usage.h"

class QQmlEngine;
class QJSEngine;

namespace vexalo {

// How much the library takes on the disk and how much room is left, for the
// Settings screen. The measuring runs on a thread of its own with its own
// connection to the program's database: a first scan of the storage folder,
// then one refresh per content the engine reports (EngineBridge forwards its
// contentFinished). Each result reaches QML as a snapshot, by a queued call,
// so what QML reads never changes under it between two figuresChanged.
class DiskUsageBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DiskUsage)
  QML_SINGLETON
  // The first scan is done: the figures below mean something.
  Q_PROPERTY(bool ready READ ready NOTIFY figuresChanged)
  // Every file in the storage folder.
  Q_PROPERTY(qlonglong storageBytes READ storageBytes NOTIFY figuresChanged)
  // The free space of the storage folder's disk, read again with every
  // update; -1 when it cannot be read.
  Q_PROPERTY(qlonglong freeBytes READ freeBytes NOTIFY figuresChanged)

 public:
  // No default constructor: QML must take the one instance from create().
  explicit DiskUsageBridge(QObject* parent);
  ~DiskUsageBridge() override;
  static DiskUsageBridge& instance();
  static DiskUsageBridge* create(QQmlEngine*, QJSEngine*);

  // Opens the worker's connection to the working directory's database and
  // runs the first scan. Called once the engine's startup has succeeded
  // (the database is in place then); later calls do nothing.
  void start();
  // The engine wrote a content's files: its figures are read again on the
  // worker. Any thread; refreshes asked for while the worker is busy are
  // done together, with one update.
  void contentFinished(std::int64_t contentId);
  // Ends the worker (the program is closing): a scan under way stops.
  void shutdown();

  bool ready() const { return ready_; }
  qlonglong storageBytes() const { return static_cast<qlonglong>(figures_.storageBytes); }
  qlonglong freeBytes() const { return freeBytes_; }

  // {contents, bytes} of one audience of a language, shared contents
  // included; zeros before the first scan.
  Q_INVOKABLE QVariantMap usageOf(qlonglong languageId, bool muslim) const;
  // What removing that audience would delete (see DiskUsageFigures).
  Q_INVOKABLE qlonglong bytesFreedByRemoving(qlonglong languageId, bool muslim,
                                             bool otherKept) const;
  // Measures everything again (after files were removed outside the engine,
  // e.g. a language). Nothing before start().
  Q_INVOKABLE void rescan();

 signals:
  void figuresChanged();

 private:
  // What lives on the worker thread.
  struct Worker;

  // Posts `job` to the worker thread.
  template <typename Job>
  void post(Job&& job);
  void refreshPending();
  void publish(const DiskUsageFigures& figures, qlonglong freeBytes);

  QThread thread_;
  // Lives on thread_: the receiver of the calls posted to the worker.
  QObject* context_ = nullptr;
  const std::shared_ptr<Worker> worker_;
  // UI thread.
  bool started_ = false;

  // Contents reported and not refreshed yet, and whether a refresh of them
  // is posted already.
  std::mutex pendingMutex_;
  std::set<std::int64_t> pending_;
  bool refreshPosted_ = false;

  // The snapshot QML reads (UI thread).
  bool ready_ = false;
  DiskUsageFigures figures_;
  qlonglong freeBytes_ = -1;
};

}  // namespace vexalo
