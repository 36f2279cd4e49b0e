// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "database/scheduler.h"

class QQmlEngine;
class QJSEngine;

namespace vexalo {

class Synchronizer;

// The one facade through which the UI watches the synchronization engine.
// The engine works on its own threads with its own database connection; what
// it reports reaches this object by queued calls, on the UI thread.
class EngineBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Engine)
  QML_SINGLETON
  Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
  Q_PROPERTY(qlonglong runningOperationId READ runningOperationId NOTIFY progressChanged)
  Q_PROPERTY(qlonglong contentsStored READ contentsStored NOTIFY progressChanged)
  // How many contents the running download holds in all, as the server
  // tells (-1 when it does not), and the contents stored a minute, measured
  // over the run (0 until known).
  Q_PROPERTY(qlonglong contentsTotal READ contentsTotal NOTIFY progressChanged)
  Q_PROPERTY(double contentsPerMinute READ contentsPerMinute NOTIFY progressChanged)
  Q_PROPERTY(QString currentFile READ currentFile NOTIFY progressChanged)
  // The library on the local network the running download takes from;
  // empty when it takes from the content server.
  Q_PROPERTY(QString runningFrom READ runningFrom NOTIFY progressChanged)
  Q_PROPERTY(qlonglong fileReceived READ fileReceived NOTIFY progressChanged)
  Q_PROPERTY(qlonglong fileTotal READ fileTotal NOTIFY progressChanged)
  // The content server did not answer the engine's last request: the
  // program shows what was downloaded before.
  Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
  // The last run stopped before a file that did not fit on the disk: what it
  // needed and what was free (0 and 0 otherwise). Cleared when a run starts.
  Q_PROPERTY(qlonglong spaceNeeded READ spaceNeeded NOTIFY progressChanged)
  Q_PROPERTY(qlonglong spaceFree READ spaceFree NOTIFY progressChanged)
  // The startup is folding the stored contents' texts for the search (an
  // older file, or new folding rules): contents done of the total. Both 0
  // when there is nothing to do.
  Q_PROPERTY(qlonglong searchIndexDone READ searchIndexDone NOTIFY searchIndexChanged)
  Q_PROPERTY(qlonglong searchIndexTotal READ searchIndexTotal NOTIFY searchIndexChanged)
  // The language being removed for one audience (-1 when none), and its
  // contents' folders removed of the total so far.
  Q_PROPERTY(qlonglong removingLanguageId READ removingLanguageId NOTIFY removalChanged)
  Q_PROPERTY(bool removingMuslim READ removingMuslim NOTIFY removalChanged)
  Q_PROPERTY(qlonglong removalDone READ removalDone NOTIFY removalChanged)
  Q_PROPERTY(qlonglong removalTotal READ removalTotal NOTIFY removalChanged)
  // The content whose files are being downloaded again (-1 when none), and
  // the bytes received of the file in flight.
  Q_PROPERTY(qlonglong redownloadingContentId READ redownloadingContentId NOTIFY redownloadChanged)
  Q_PROPERTY(qlonglong redownloadReceived READ redownloadReceived NOTIFY redownloadChanged)
  Q_PROPERTY(qlonglong redownloadTotal READ redownloadTotal NOTIFY redownloadChanged)

 public:
  // Values of startupFinished's state, in the order of the startup outcome.
  enum State { Error = 0, NoSyncOperations = 1, SyncOperations = 2 };
  Q_ENUM(State)

  // No default constructor: QML must take the one instance from create()
  // rather than build its own.
  explicit EngineBridge(QObject* parent);
  ~EngineBridge() override;
  static EngineBridge& instance();
  static EngineBridge* create(QQmlEngine*, QJSEngine*);

  // Builds the engine (its server address follows the UI language of this
  // moment) and runs the startup on the engine's thread. Once per run; the
  // outcome arrives as startupFinished. On success the screens' shared
  // connection is open before the signal is sent.
  Q_INVOKABLE void startupSync();
  // Starts the synchronization loop once; later calls cut its wait short.
  Q_INVOKABLE void schedule();
  // Removes what the library holds of a language for one audience, on a
  // thread of its own, with the engine held off that language meanwhile.
  // Requests wait their turn; each ends with removalFinished.
  Q_INVOKABLE void removeLanguage(qlonglong languageId, bool muslim);
  // Fetches a stored content's attachment files and picture again (one was
  // found missing or damaged), before the engine's other work; each old file
  // is replaced only by a whole new one. Ends with contentDownloadedAgain.
  Q_INVOKABLE void downloadContentAgain(qlonglong contentId);
  // The library on the local network that downloads are taken from
  // ("http://host:port"), empty for none; kept for an engine built later.
  void setNeighbour(const QString& address);
  // Ends the loop, the engine's transfers and the removals (the program is
  // closing; a removal cut here finishes at the next start).
  void shutdown();
  // The wait between two passes of the loop (a minute; tests and benchmarks
  // shorten it).
  void setLoopWait(std::chrono::milliseconds wait) { scheduler_.setWait(wait); }

  bool starting() const { return starting_; }
  qlonglong runningOperationId() const { return runningOperationId_; }
  qlonglong contentsStored() const { return contentsStored_; }
  qlonglong contentsTotal() const { return contentsTotal_; }
  double contentsPerMinute() const { return contentsPerMinute_; }
  const QString& currentFile() const { return currentFile_; }
  const QString& runningFrom() const { return runningFrom_; }
  qlonglong fileReceived() const { return fileReceived_; }
  qlonglong fileTotal() const { return fileTotal_; }
  bool offline() const { return offline_; }
  qlonglong spaceNeeded() const { return spaceNeeded_; }
  qlonglong spaceFree() const { return spaceFree_; }
  qlonglong searchIndexDone() const { return searchIndexDone_; }
  qlonglong searchIndexTotal() const { return searchIndexTotal_; }
  qlonglong removingLanguageId() const { return removingLanguageId_; }
  bool removingMuslim() const { return removingMuslim_; }
  qlonglong removalDone() const { return removalDone_; }
  qlonglong removalTotal() const { return removalTotal_; }
  qlonglong redownloadingContentId() const { return redownloadingContentId_; }
  qlonglong redownloadReceived() const { return redownloadReceived_; }
  qlonglong redownloadTotal() const { return redownloadTotal_; }

 signals:
  void startupFinished(int state);
  void startingChanged();
  void progressChanged();
  // A pass over the due operations has ended.
  void passFinished();
  void offlineChanged();
  void searchIndexChanged();
  void removalChanged();
  // A download finished: the language is ready to read for that audience.
  void downloadCompleted(qlonglong languageId, bool muslim, qlonglong contents);
  // A removal ended: `removed` is false when its rows could not be removed
  // (nothing was; the next start tries again).
  void removalFinished(qlonglong languageId, bool muslim, bool removed);
  void redownloadChanged();
  // A content's files downloaded again: `succeeded` is false when any could
  // not be (the server does not answer or no longer lists the content, the
  // disk is full); the log says why.
  void contentDownloadedAgain(qlonglong contentId, bool succeeded);

 private:
  void finishStartup(int state);
  void finishRedownload(qlonglong contentId, bool succeeded);
  void runRemovals();

  std::unique_ptr<Synchronizer> synchronizer_;
  QString neighbour_;
  Scheduler scheduler_;
  std::thread startupThread_;
  bool started_ = false;
  bool starting_ = false;
  qlonglong runningOperationId_ = -1;
  qlonglong contentsStored_ = 0;
  qlonglong contentsTotal_ = -1;
  double contentsPerMinute_ = 0;
  // Since the running download's run began.
  QElapsedTimer runClock_;
  QString currentFile_;
  QString runningFrom_;
  qlonglong fileReceived_ = 0;
  qlonglong fileTotal_ = 0;
  bool offline_ = false;
  qlonglong spaceNeeded_ = 0;
  qlonglong spaceFree_ = 0;
  qlonglong searchIndexDone_ = 0;
  qlonglong searchIndexTotal_ = 0;
  QElapsedTimer fileProgressClock_;

  // Removals asked for and not yet begun, and the thread that runs them.
  std::mutex removalMutex_;
  std::deque<std::pair<qlonglong, bool>> removals_;
  std::thread removalThread_;
  bool removalThreadBusy_ = false;  // under removalMutex_
  std::atomic<bool> closing_{false};
  qlonglong removingLanguageId_ = -1;
  bool removingMuslim_ = false;
  qlonglong removalDone_ = 0;
  qlonglong removalTotal_ = 0;
  // Requests of downloadContentAgain not yet answered, in the order asked.
  std::deque<qlonglong> redownloads_;
  qlonglong redownloadingContentId_ = -1;
  qlonglong redownloadReceived_ = 0;
  qlonglong redownloadTotal_ = 0;
  QElapsedTimer redownloadProgressClock_;
};

}  // namespace vexalo
