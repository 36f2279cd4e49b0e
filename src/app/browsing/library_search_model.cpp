// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_search_model.h"

#include <stdexcept>

#include "bridges/store_failure.h"
#include "database/db_api.h"

namespace vexalo {

// Keeps a flat list of rows in step with answers that arrive from a worker thread. A changed query
// ends in refresh(), which raises the generation and posts one request; the worker's signals come
// back queued to the handlers, which drop an answer whose generation is not the current one. While
// a query's hits are shown, groups_ holds the length of each language's run in the order of rows_,
// so a group's first row is the sum of the counts before it, and both lists must change together.
LibrarySearchModel::LibrarySearchModel(QObject* parent)
    : QAbstractListModel(parent), latestGeneration_(std::make_shared<std::atomic<quint64>>(0)) {
  // The worker's signals cross threads, and a queued connection can only copy arguments whose
  // types are registered.
  qRegisterMetaType<LibraryResultGroup>();
  qRegisterMetaType<QList<LibraryResult>>();
  // Created without a parent, since an object that has one cannot be moved to another thread; the
  // connection to finished deletes it instead.
  worker_ = new LibrarySearchWorker(latestGeneration_);
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  connect(worker_, &LibrarySearchWorker::groupFound, this, &LibrarySearchModel::onGroupFound);
  connect(worker_, &LibrarySearchWorker::searchFinished, this,
          &LibrarySearchModel::onSearchFinished);
  connect(worker_, &LibrarySearchWorker::languageFound, this, &LibrarySearchModel::onLanguageFound);
  connect(worker_, &LibrarySearchWorker::recentFound, this, &LibrarySearchModel::onRecentFound);
  connect(worker_, &LibrarySearchWorker::failed, this, &LibrarySearchModel::onFailed);
  thread_.setObjectName(QStringLiteral("library search"));
  thread_.start();
}

LibrarySearchModel::~LibrarySearchModel() {
  // A search in progress stops at its next language.
  latestGeneration_->store(++generation_);
  // quit() takes effect once the running request returns to the event loop, and wait() holds the
  // destructor until then: destroying a QThread that still runs aborts the program.
  thread_.quit();
  thread_.wait();
}

int LibrarySearchModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LibrarySearchModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const ResultRow& row = rows_.at(index.row());
  switch (role) {
    case ContentRole:
      return row.result.content;
    case LanguageIdRole:
      return row.result.languageId;
    case LanguageRole:
      return row.result.language;
    case TitleRole:
      return row.result.title.text;
    case TitleHtmlRole:
      return highlightedHtml(row.result.title.text, row.result.title.spans, highlightColor_.name());
    case ArabicTitleRole:
      return row.result.title.arabic;
    case ContentTypeRole:
      return row.result.content.value(QStringLiteral("content_type"));
    case FirstOfGroupRole:
      return row.firstOfGroup;
    case LastOfGroupRole:
      return row.lastOfGroup;
    case GroupHasMoreRole:
      return row.groupHasMore;
    default:
      return {};
  }
}

QHash<int, QByteArray> LibrarySearchModel::roleNames() const {
  return {{ContentRole, "content"},         {LanguageIdRole, "languageId"},
          {LanguageRole, "language"},       {TitleRole, "title"},
          {TitleHtmlRole, "titleHtml"},     {ArabicTitleRole, "arabicTitle"},
          {ContentTypeRole, "contentType"}, {FirstOfGroupRole, "firstOfGroup"},
          {LastOfGroupRole, "lastOfGroup"}, {GroupHasMoreRole, "groupHasMore"}};
}

QVariantMap LibrarySearchModel::get(int row) const {
  QVariantMap values;
  if (row < 0 || row >= rows_.size()) return values;
  const QHash<int, QByteArray> names = roleNames();
  for (auto it = names.cbegin(); it != names.cend(); ++it)
    values.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
  return values;
}

// QML assigns the initial properties before this call. refresh() returns early until then, so
// those assignments lead to one request here instead of one each.
void LibrarySearchModel::componentComplete() {
  complete_ = true;
  refresh();
}

void LibrarySearchModel::setQuery(const QString& query) {
  if (query == query_) return;
  // Taken before query_ changes, because showingRecent() is computed from it. Going from an empty
  // query to a single space emits queryChanged but not showingRecentChanged, as that test trims.
  const bool wasRecent = showingRecent();
  query_ = query;
  emit queryChanged();
  if (wasRecent != showingRecent()) emit showingRecentChanged();
  refresh();
}

QVariantList LibrarySearchModel::recentIds() const {
  QVariantList ids;
  for (qint64 id : recentIds_) ids.append(id);
  return ids;
}

void LibrarySearchModel::setRecentIds(const QVariantList& ids) {
  QList<qint64> converted;
  for (const QVariant& id : ids) converted.append(id.toLongLong());
  if (converted == recentIds_) return;
  recentIds_ = converted;
  emit recentIdsChanged();
  // With a query shown the ids are only stored; the next refresh() with an empty query reads them.
  if (showingRecent()) refresh();
}

void LibrarySearchModel::setHighlightColor(const QColor& color) {
  if (color == highlightColor_) return;
  highlightColor_ = color;
  emit highlightColorChanged();
  if (!rows_.isEmpty()) emit dataChanged(index(0), index(rowCount() - 1), {TitleHtmlRole});
}

QString LibrarySearchModel::databasePath() {
  try {
    // SQLite gives an empty name for an in-memory or temporary database, which a second connection
    // could not open; the throw leads to the same handling as a failure of the shared connection.
    const char* file = sqlite3_db_filename(API::shared().handle(), "main");
    if (file == nullptr || *file == '\0')
      throw DatabaseError("the screens' connection is not on a file");
    return QString::fromUtf8(file);
  } catch (const std::exception& e) {
    logReadFailure("library search", e);
    setSearchFailed(true);
    return {};
  }
}

void LibrarySearchModel::refresh() {
  if (!complete_) return;
  // Raising the generation first makes answers already queued to this thread count as old, and
  // storing it in the atomic lets the worker notice.
  const quint64 generation = ++generation_;
  latestGeneration_->store(generation);
  pendingMore_.clear();
  rowsStale_ = true;
  // Cleared before databasePath(), which sets it again when it fails.
  setSearchFailed(false);
  const QString path = databasePath();
  if (path.isEmpty()) {
    dropStaleRows();
    setBusyState(true);
    return;
  }
  setBusyState(false);
  LibrarySearchWorker* worker = worker_;
  if (showingRecent()) {
    // The lambda runs later on the worker's thread, so it takes copies of the path, the ids and
    // the generation and reads no member of the model.
    QMetaObject::invokeMethod(
        worker,
        [worker, generation, path, ids = recentIds_] { worker->recent(generation, path, ids); },
        Qt::QueuedConnection);
  } else {
    QMetaObject::invokeMethod(
        worker,
        [worker, generation, path, query = query_] {
          worker->search(generation, path, query, kFirstResults);
        },
        Qt::QueuedConnection);
  }
}

// Posts under the current generation without raising it, so a search still running goes on and
// this request waits behind it.
void LibrarySearchModel::more(qlonglong languageId) {
  const int group = groupIndexOf(languageId);
  // The rows of an earlier query are about to go: none of their groups grows.
  if (showingRecent() || rowsStale_ || group < 0 || pendingMore_.contains(languageId)) return;
  const QString path = databasePath();
  if (path.isEmpty()) return;
  const bool wasBusy = busy();
  pendingMore_.insert(languageId);
  if (!wasBusy) emit busyChanged();
  LibrarySearchWorker* worker = worker_;
  // The request asks for the whole list again, not only for the added part: a group showing 3 hits
  // asks for 23, and one showing 23 asks for 43.
  const int limit = groups_.at(group).count + kMoreResults;
  QMetaObject::invokeMethod(
      worker,
      [worker, generation = generation_, path, query = query_, languageId, limit] {
        worker->searchLanguage(generation, path, query, languageId, limit);
      },
      Qt::QueuedConnection);
}

QList<LibrarySearchModel::ResultRow> LibrarySearchModel::groupRows(
    const LibraryResultGroup& group) {
  QList<ResultRow> rows;
  rows.reserve(group.results.size());
  for (const LibraryResult& result : group.results)
    rows.append({result, false, false, group.hasMore});
  if (!rows.isEmpty()) {
    rows.first().firstOfGroup = true;
    rows.last().lastOfGroup = true;
  }
  return rows;
}

void LibrarySearchModel::onGroupFound(quint64 generation, const LibraryResultGroup& group) {
  // An empty group would give an insert range whose end lies before its start, which
  // beginInsertRows does not allow.
  if (generation != generation_ || group.results.isEmpty()) return;
  const QList<ResultRow> added = groupRows(group);
  const Group info{group.languageId, static_cast<int>(added.size()), group.hasMore};
  if (rowsStale_) {
    // The first group of a new query replaces the previous query's rows.
    beginResetModel();
    rows_ = added;
    groups_ = {info};
    rowsStale_ = false;
    rowsAreRecent_ = false;
    endResetModel();
  } else {
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
    rows_.append(added);
    groups_.append(info);
    endInsertRows();
  }
  emit countChanged();
}

void LibrarySearchModel::onSearchFinished(quint64 generation) {
  if (generation != generation_) return;
  dropStaleRows();
  setBusyState(true);
}

void LibrarySearchModel::onLanguageFound(quint64 generation, const LibraryResultGroup& group) {
  if (generation != generation_) return;
  const bool wasBusy = busy();
  pendingMore_.remove(group.languageId);
  const int groupIndex = groupIndexOf(group.languageId);
  if (groupIndex >= 0) {
    // Computed now and not when the request was posted, as earlier groups may have grown in
    // between. With first 3, 3 rows shown and 23 fresh ones that start with them, rows 3 to 5 are
    // updated, rows 6 to 25 inserted and moreArrived carries 6.
    const int first = firstRowOf(groupIndex);
    const int shown = groups_.at(groupIndex).count;
    const QList<ResultRow> fresh = groupRows(group);
    // The longer list normally starts with the rows already shown: those
    // stay (the last one only learns that it is no longer last) and the rest
    // is inserted after them.
    bool keepsShown = fresh.size() >= shown;
    for (int i = 0; keepsShown && i < shown; ++i)
      keepsShown = fresh.at(i).result.content.value(QStringLiteral("id")) ==
                   rows_.at(first + i).result.content.value(QStringLiteral("id"));
    int firstNew = first;
    if (keepsShown) {
      for (int i = 0; i < shown; ++i) rows_[first + i] = fresh.at(i);
      if (shown > 0) emit dataChanged(index(first), index(first + shown - 1));
      if (fresh.size() > shown) {
        beginInsertRows(QModelIndex(), first + shown, first + static_cast<int>(fresh.size()) - 1);
        for (int i = shown; i < fresh.size(); ++i) rows_.insert(first + i, fresh.at(i));
        endInsertRows();
      }
      firstNew = first + shown;
    } else {
      // The store changed under the search: the group is listed afresh.
      if (shown > 0) {
        beginRemoveRows(QModelIndex(), first, first + shown - 1);
        rows_.remove(first, shown);
        endRemoveRows();
      }
      if (!fresh.isEmpty()) {
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(fresh.size()) - 1);
        for (int i = 0; i < fresh.size(); ++i) rows_.insert(first + i, fresh.at(i));
        endInsertRows();
      }
    }
    // Brought in line with rows_ before countChanged and moreArrived, since a handler of either
    // may call more(), which reads the count.
    if (fresh.isEmpty())
      groups_.removeAt(groupIndex);
    else
      groups_[groupIndex] = {group.languageId, static_cast<int>(fresh.size()), group.hasMore};
    if (fresh.size() != shown) emit countChanged();
    emit moreArrived(group.languageId, firstNew);
  }
  if (wasBusy != busy()) emit busyChanged();
}

void LibrarySearchModel::onRecentFound(quint64 generation, const QList<LibraryResult>& results) {
  if (generation != generation_) return;
  const int before = rowCount();
  // rowsAreRecent_ tells what the rows hold, not what the query asks for: typing and clearing the
  // query before an answer arrives leaves it true, and the rows can still be updated in place.
  if (!rowsAreRecent_) {
    beginResetModel();
    rows_.clear();
    for (const LibraryResult& result : results) rows_.append({result, false, false, false});
    groups_.clear();
    endResetModel();
  } else {
    // A content opened from the list moves to its top: the rows are moved,
    // not rebuilt, so the card that has the keyboard keeps it.
    const QString idKey = QStringLiteral("id");
    // After step i, rows 0 to i match results 0 to i. With rows A, B, C and results C, A, B, the
    // first step moves row 2 to 0 and the others find their row in place.
    for (int i = 0; i < results.size(); ++i) {
      const ResultRow row{results.at(i), false, false, false};
      const QVariant id = row.result.content.value(idKey);
      int found = -1;
      // Starts at i, so rows already placed are left alone and a match is never above its target;
      // a move therefore goes upwards, where the destination index needs no adjustment.
      for (int k = i; k < rows_.size() && found < 0; ++k)
        if (rows_.at(k).result.content.value(idKey) == id) found = k;
      if (found < 0) {
        beginInsertRows(QModelIndex(), i, i);
        rows_.insert(i, row);
        endInsertRows();
        continue;
      }
      if (found != i) {
        beginMoveRows(QModelIndex(), found, found, QModelIndex(), i);
        rows_.move(found, i);
        endMoveRows();
      }
      rows_[i] = row;
      emit dataChanged(index(i), index(i));
    }
    if (rows_.size() > results.size()) {
      beginRemoveRows(QModelIndex(), static_cast<int>(results.size()), rowCount() - 1);
      rows_.resize(results.size());
      endRemoveRows();
    }
  }
  rowsAreRecent_ = true;
  rowsStale_ = false;
  if (rowCount() != before) emit countChanged();
  setBusyState(true);
}

void LibrarySearchModel::onFailed(quint64 generation, const QString& what, const QString& cause) {
  if (generation != generation_) return;
  // The cause crossed the threads as text, so it is wrapped in an exception again for
  // logReadFailure. This handler leaves the rows alone; after a failed search, searchFinished
  // follows and drops stale ones.
  logReadFailure(what.toUtf8().constData(), std::runtime_error(cause.toStdString()));
  setSearchFailed(true);
  const bool wasBusy = busy();
  // The store cannot be read: no "More" in flight will answer either.
  pendingMore_.clear();
  if (wasBusy != busy()) emit busyChanged();
}

void LibrarySearchModel::dropStaleRows() {
  if (!rowsStale_) return;
  rowsStale_ = false;
  rowsAreRecent_ = false;
  groups_.clear();
  if (rows_.isEmpty()) return;
  beginResetModel();
  rows_.clear();
  endResetModel();
  emit countChanged();
}

int LibrarySearchModel::firstRowOf(int groupIndex) const {
  int first = 0;
  for (int i = 0; i < groupIndex; ++i) first += groups_.at(i).count;
  return first;
}

int LibrarySearchModel::groupIndexOf(qint64 languageId) const {
  for (int i = 0; i < groups_.size(); ++i)
    if (groups_.at(i).languageId == languageId) return i;
  return -1;
}

void LibrarySearchModel::setBusyState(bool requestDone) {
  // busy() combines the request with the pending "More" ones, so a search that ends while one of
  // those is open changes requestDone_ but emits nothing.
  const bool wasBusy = busy();
  requestDone_ = requestDone;
  if (wasBusy != busy()) emit busyChanged();
}

void LibrarySearchModel::setSearchFailed(bool failed) {
  if (searchFailed_ == failed) return;
  searchFailed_ = failed;
  emit searchFailedChanged();
}

}  // namespace vexalo
