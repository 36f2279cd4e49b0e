// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <atomic>
#include <memory>

#include "library_search_worker.h"

namespace vexalo {

// The library search page's rows. With a query: the hits of every downloaded
// language, grouped by language in the languages' order, a few per group at
// first and more of one group on request. With an empty query: the recently
// opened contents, newest first.
//
// The store is read on a thread of its own with a connection of its own, so
// typing never waits on a query: each change of `query` starts a new
// generation, which makes the search still running stop at its next
// language, and whatever an older generation still delivers is dropped. The
// rows of the previous query stay until the first group of the new one
// arrives (or its search ends without any), so typing does not flash an empty
// page; within a generation, groups are appended without touching the rows
// already shown.
//
//   LibrarySearchModel {
//       query: box.text
//       recentIds: SettingsController.recentlyOpened
//       highlightColor: AppTheme.current.accent
//   }
class LibrarySearchModel : public QAbstractListModel, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  // The content ids the empty query lists, newest first.
  Q_PROPERTY(QVariantList recentIds READ recentIds WRITE setRecentIds NOTIFY recentIdsChanged)
  // The colour of the matched letters in `titleHtml`.
  Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY
                 highlightColorChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
  // The query is empty: the rows are (or are about to be) the recently
  // opened contents.
  Q_PROPERTY(bool showingRecent READ showingRecent NOTIFY showingRecentChanged)
  // A search, a "More" or the recent list is being read.
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // The latest read failed (logged with its cause); cleared by the next
  // query.
  Q_PROPERTY(bool searchFailed READ searchFailed NOTIFY searchFailedChanged)

 public:
  enum Roles {
    ContentRole = Qt::UserRole + 1,
    LanguageIdRole,
    LanguageRole,
    TitleRole,
    TitleHtmlRole,
    ArabicTitleRole,
    ContentTypeRole,
    FirstOfGroupRole,
    LastOfGroupRole,
    GroupHasMoreRole,
  };

  // How many hits of a language show at first, and how many more each "More"
  // adds.
  static constexpr int kFirstResults = 3;
  static constexpr int kMoreResults = 20;

  explicit LibrarySearchModel(QObject* parent = nullptr);
  ~LibrarySearchModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void classBegin() override {}
  void componentComplete() override;

  const QString& query() const { return query_; }
  void setQuery(const QString& query);
  QVariantList recentIds() const;
  void setRecentIds(const QVariantList& ids);
  QColor highlightColor() const { return highlightColor_; }
  void setHighlightColor(const QColor& color);
  bool showingRecent() const { return query_.trimmed().isEmpty(); }
  bool busy() const { return !requestDone_ || !pendingMore_.isEmpty(); }
  bool searchFailed() const { return searchFailed_; }

  // Replaces the rows of the language's group by a longer list of its hits
  // (kMoreResults more), read off this thread; moreArrived tells when.
  Q_INVOKABLE void more(qlonglong languageId);
  // The row's roles by name, or an empty map outside the rows.
  Q_INVOKABLE QVariantMap get(int row) const;

 signals:
  void queryChanged();
  void recentIdsChanged();
  void highlightColorChanged();
  void countChanged();
  void showingRecentChanged();
  void busyChanged();
  void searchFailedChanged();
  // The group of `languageId` has its longer list; its new rows start at
  // `firstNewRow` (its row count when nothing was added).
  void moreArrived(qlonglong languageId, int firstNewRow);

 private:
  struct ResultRow {
    LibraryResult result;
    bool firstOfGroup = false;
    bool lastOfGroup = false;
    bool groupHasMore = false;
  };
  struct Group {
    qint64 languageId = 0;
    int count = 0;
    bool hasMore = false;
  };

  // Starts the generation that the query and the recent ids ask for.
  void refresh();
  // The file of the screens' shared connection; empty, with the failure
  // noted, when there is none.
  QString databasePath();
  void onGroupFound(quint64 generation, const LibraryResultGroup& group);
  void onSearchFinished(quint64 generation);
  void onLanguageFound(quint64 generation, const LibraryResultGroup& group);
  void onRecentFound(quint64 generation, const QList<LibraryResult>& results);
  void onFailed(quint64 generation, const QString& what, const QString& cause);

  // Drops the rows of an earlier generation, if still shown.
  void dropStaleRows();
  int firstRowOf(int groupIndex) const;
  int groupIndexOf(qint64 languageId) const;
  static QList<ResultRow> groupRows(const LibraryResultGroup& group);
  void setBusyState(bool requestDone);
  void setSearchFailed(bool failed);

  QString query_;
  QList<qint64> recentIds_;
  QColor highlightColor_ = QColor(0x0A, 0x82, 0x70);
  bool complete_ = false;

  QList<ResultRow> rows_;
  QList<Group> groups_;
  // The rows belong to an earlier generation.
  bool rowsStale_ = false;
  // The rows are the recently opened contents.
  bool rowsAreRecent_ = false;
  bool requestDone_ = true;
  QSet<qint64> pendingMore_;
  bool searchFailed_ = false;

  quint64 generation_ = 0;
  // What the worker compares its requests against.
  std::shared_ptr<std::atomic<quint64>> latestGeneration_;
  QThread thread_;
  LibrarySearchWorker* worker_ = nullptr;
};

}  // namespace vexalo
