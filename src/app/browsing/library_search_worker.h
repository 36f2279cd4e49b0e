// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <optional>

#include "database/database.h"
#include "title_highlight.h"

namespace vexalo {

// One result as the search page lists it, made on the worker's thread.
struct LibraryResult {
  QVariantMap content;
  qint64 languageId = 0;
  // The languages row of the content's language (empty when it is unknown).
  QVariantMap language;
  ShownTitle title;
};

// The results of one language.
struct LibraryResultGroup {
  qint64 languageId = 0;
  QVariantMap language;
  QList<LibraryResult> results;
  bool hasMore = false;
};

// The library search's side of the worker thread: it owns a connection of its
// own to the program's database, runs one request at a time in the order they
// were posted, and reports through queued signals. Every request carries the
// generation it was asked for; a request whose generation is no longer the
// latest is skipped, and a search in progress stops at the next language once
// a newer generation is asked for. The model drops whatever still arrives from
// an older generation.
class LibrarySearchWorker : public QObject {
  Q_OBJECT

 public:
  explicit LibrarySearchWorker(std::shared_ptr<const std::atomic<quint64>> latestGeneration);
  ~LibrarySearchWorker() override;

  // These run on the worker's thread (posted with QMetaObject::invokeMethod).
  // `databasePath`: the file of the screens' shared connection at the moment
  // of the request.
  void search(quint64 generation, const QString& databasePath, const QString& query,
              int resultsPerGroup);
  void searchLanguage(quint64 generation, const QString& databasePath, const QString& query,
                      qint64 languageId, int limit);
  void recent(quint64 generation, const QString& databasePath, const QList<qint64>& ids);

 signals:
  void groupFound(quint64 generation, const vexalo::LibraryResultGroup& group);
  // The search of `generation` has handed over every group it found (or
  // stopped, cancelled or failed).
  void searchFinished(quint64 generation);
  void languageFound(quint64 generation, const vexalo::LibraryResultGroup& group);
  void recentFound(quint64 generation, const QList<vexalo::LibraryResult>& results);
  // `what`: the request that failed; `cause`: the store's message.
  void failed(quint64 generation, const QString& what, const QString& cause);

 private:
  bool stale(quint64 generation) const;
  Database& connection(const QString& databasePath);

  std::shared_ptr<const std::atomic<quint64>> latestGeneration_;
  QString openPath_;
  std::optional<Database> db_;
};

}  // namespace vexalo

Q_DECLARE_METATYPE(vexalo::LibraryResult)
Q_DECLARE_METATYPE(vexalo::LibraryResultGroup)
