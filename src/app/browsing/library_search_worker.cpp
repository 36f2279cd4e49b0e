// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_search_worker.h"

#include <QHash>
#include <exception>
#include <string>
#include <vector>

#include "bridges/row_conversion.h"
#include "database/db_api.h"
#include "search/library_search.h"

namespace vexalo {

namespace {

// Answers the model's requests on the worker's thread: each entry point checks the generation,
// obtains the connection, reads the store and emits the result converted to Qt types. A standard
// exception thrown on the way is caught within the request and becomes a failed signal, so it does
// not escape into the event loop. The helpers here convert a single hit or a whole group, and an
// id column whose toInt gives no value counts as 0.
qint64 idOf(const Row& row, const char* column) {
  return static_cast<qint64>(row[column].toInt().value_or(0));
}

LibraryResult toResult(const search::LibraryHit& hit, const QVariantMap& language) {
  LibraryResult result;
  result.content = toVariantMap(hit.content);
  result.languageId = idOf(hit.content, "language_id");
  result.language = language;
  // shownTitle picks the name or the Arabic name by where the matches lie and turns their byte
  // ranges into UTF-16 spans.
  result.title = shownTitle(hit.content, hit.nameMatches, hit.nameArMatches);
  return result;
}

LibraryResultGroup toGroup(const search::LibraryGroup& group) {
  LibraryResultGroup converted;
  converted.languageId = idOf(group.language, "id");
  converted.language = toVariantMap(group.language);
  converted.hasMore = group.hasMore;
  converted.results.reserve(static_cast<qsizetype>(group.hits.size()));
  for (const search::LibraryHit& hit : group.hits)
    converted.results.append(toResult(hit, converted.language));
  return converted;
}

}  // namespace

LibrarySearchWorker::LibrarySearchWorker(
    std::shared_ptr<const std::atomic<quint64>> latestGeneration)
    : latestGeneration_(std::move(latestGeneration)) {}

LibrarySearchWorker::~LibrarySearchWorker() = default;

// The atomic is written by the model's thread, so the answer may change between two calls within
// one request.
bool LibrarySearchWorker::stale(quint64 generation) const {
  return latestGeneration_->load() != generation;
}

Database& LibrarySearchWorker::connection(const QString& databasePath) {
  // The shared connection may move to another file (a test opens a damaged
  // copy); this one follows it.
  if (!db_ || openPath_ != databasePath) {
    db_.reset();
    openPath_.clear();
    db_.emplace(Database::openExisting(databasePath.toStdString()));
    // Only reads go through here: the engine is the store's writer.
    db_->execute("PRAGMA query_only = 1");
    openPath_ = databasePath;
  }
  return *db_;
}

void LibrarySearchWorker::search(quint64 generation, const QString& databasePath,
                                 const QString& query, int resultsPerGroup) {
  if (stale(generation)) return;
  try {
    search::LibrarySearch::search(
        connection(databasePath), query.toStdString(), resultsPerGroup,
        [this, generation] { return stale(generation); },
        [this, generation](search::LibraryGroup&& group) {
          emit groupFound(generation, toGroup(group));
        });
  } catch (const std::exception& e) {
    emit failed(generation, QStringLiteral("library search"), QString::fromUtf8(e.what()));
  }
  // Sent after a failure too, so the model drops the previous query's rows and ends its busy
  // state.
  emit searchFinished(generation);
}

void LibrarySearchWorker::searchLanguage(quint64 generation, const QString& databasePath,
                                         const QString& query, qint64 languageId, int limit) {
  if (stale(generation)) return;
  try {
    const search::LibraryGroup group = search::LibrarySearch::searchLanguage(
        connection(databasePath), query.toStdString(), languageId, limit);
    LibraryResultGroup converted = toGroup(group);
    // A language that no longer has any hit still answers for its group.
    converted.languageId = languageId;
    emit languageFound(generation, converted);
  } catch (const std::exception& e) {
    emit failed(generation, QStringLiteral("library search of one language"),
                QString::fromUtf8(e.what()));
  }
}

void LibrarySearchWorker::recent(quint64 generation, const QString& databasePath,
                                 const QList<qint64>& ids) {
  if (stale(generation)) return;
  try {
    Database& db = connection(databasePath);
    QList<LibraryResult> results;
    // Without ids the languages are not read, but the empty list is still sent: the model needs it
    // to clear its rows.
    if (!ids.isEmpty()) {
      QHash<qint64, QVariantMap> languages;
      for (const Row& language : API::getDownloadedLanguages(db, ""))
        languages.insert(idOf(language, "id"), toVariantMap(language));
      const std::vector<std::int64_t> wanted(ids.begin(), ids.end());
      for (const Row& content : search::LibrarySearch::contentsByIds(db, wanted)) {
        // A hit without matches gives a title without highlighted spans, and the Arabic name is
        // shown only when the other one is empty.
        search::LibraryHit hit;
        hit.content = content;
        results.append(toResult(hit, languages.value(idOf(content, "language_id"))));
      }
    }
    emit recentFound(generation, results);
  } catch (const std::exception& e) {
    emit failed(generation, QStringLiteral("recently opened contents"),
                QString::fromUtf8(e.what()));
  }
}

}  // namespace vexalo
