// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_database.h"

#include <QDir>
#include <QFile>

#include "bridges/row_conversion.h"
#include "database/asset_database.h"
#include "database/db_api.h"
#include "search/search_index.h"

namespace vexalo::testing {

namespace {

// Gives QML tests direct access to the store through the connection that API::shared() returns.
// The static prepare comes first, since it writes the database file and opens it; reset then fills
// in a known set of languages, which insertOperation looks up by abr. openCorrupted points that
// same connection at a damaged copy, so a test that calls it needs reopen before it can use the
// ordinary database again. Query parameters from QML pass through toValues.
struct FixtureLanguage {
  const char* abr;
  const char* originalName;
  const char* nameEn;
  const char* nameAr;
};

constexpr FixtureLanguage kLanguages[] = {
    {"en", "English", "English", "الإنجليزية"},
    {"ar", "العربية", "Arabic", "العربية"},
    {"fr", "Français", "French", "الفرنسية"},
    {"ur", "اردو", "Urdu", "الأردية"},
    {"es", "Español", "Spanish", "الإسبانية"},
};

// The order of the checks matters. A double also converts to qlonglong, so it is taken first to
// keep 2.5 from losing its fraction; strings convert too and are excluded, so "12" stays text.
// Booleans become 1 or 0, and whatever is left is stored as text.
std::vector<Value> toValues(const QVariantList& params) {
  std::vector<Value> values;
  for (const QVariant& param : params) {
    if (param.isNull())
      values.emplace_back();
    else if (param.typeId() == QMetaType::Double)
      values.emplace_back(param.toDouble());
    else if (param.canConvert<qlonglong>() && param.typeId() != QMetaType::QString)
      values.emplace_back(static_cast<long long>(param.toLongLong()));
    else
      values.emplace_back(param.toString().toStdString());
  }
  return values;
}

}  // namespace

bool TestDatabase::prepare(const QString& workingDirectory) {
  if (!QDir::setCurrent(workingDirectory)) return false;
  QFile file(QDir(workingDirectory).filePath(QStringLiteral("vexalo_desktop.db")));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const std::string_view bytes = assetDatabaseBytes();
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size()))
    return false;
  // Closing flushes QFile's buffer, so the whole file is on disk before the database opens it.
  file.close();
  return API::initialize();
}

void TestDatabase::reset(int languageCount) {
  Database& db = API::shared();
  // Operations go before the languages that their language_id points to.
  db.execute("DELETE FROM sync_operations");
  db.execute("DELETE FROM languages");
  db.execute("DELETE FROM site_settings");
  db.execute("INSERT INTO site_settings (key, value) VALUES ('update_every', '0')");
  // Serves as both id and language_order, so a count of 2 stores English as 1 and Arabic as 2. A
  // count above five stores all five, and zero or less stores none.
  int order = 1;
  for (const FixtureLanguage& language : kLanguages) {
    if (order > languageCount) break;
    db.execute(
        "INSERT INTO languages (id, name_ar, name_en, abr, locale, language_order, original_name)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)",
        {order, language.nameAr, language.nameEn, language.abr, language.abr, order,
         language.originalName});
    ++order;
  }
}

QVariantList TestDatabase::rows(const QString& sql, const QVariantList& params) {
  return toVariantList(API::shared().query(sql.toStdString(), toValues(params)));
}

int TestDatabase::execute(const QString& sql, const QVariantList& params) {
  return API::shared().execute(sql.toStdString(), toValues(params));
}

bool TestDatabase::openCorrupted() {
  const QString path = QDir::current().filePath(QStringLiteral("corrupted.db"));
  const std::string_view bytes = assetDatabaseBytes();
  // The page size is the header's big-endian 16-bit value at offset 16 (1
  // meaning 65536).
  if (bytes.size() < 100) return false;
  // The casts keep a byte of 0x80 or more from turning negative where char is signed. Bytes 0x10
  // 0x00 give 4096.
  const unsigned stored = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  const qint64 pageSize = stored == 1 ? 65536 : stored;
  // Nothing of an earlier damaged copy may be replayed into this one.
  API::reset();
  QFile::remove(path + QStringLiteral("-wal"));
  QFile::remove(path + QStringLiteral("-shm"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
    return false;
  file.close();
  // Opened first, so the connection has read the schema; the pages of the
  // tables are read from the disk at each query.
  if (!API::initialize(path.toStdString())) return false;
  // Starts at the second page, leaving the header and schema readable so that the failure comes
  // from reading a table.
  if (!file.open(QIODevice::ReadWrite) || !file.seek(pageSize)) return false;
  // Fills exactly what follows the first page, so the file keeps its size.
  const QByteArray garbage(static_cast<qsizetype>(file.size() - pageSize), '\xA5');
  if (file.write(garbage) != garbage.size()) return false;
  file.close();
  // Here the exception is the expected result: a count that succeeds means the damage was not
  // noticed.
  try {
    API::shared().query("SELECT count(*) FROM languages");
    return false;
  } catch (const DatabaseError&) {
    return true;
  }
}

bool TestDatabase::indexLibrary() {
  try {
    Database& db = API::shared();
    // The old texts are deleted and the new ones written in one transaction, with the commit
    // reached only after every content has been written.
    WriteTransaction transaction(db);
    db.execute("DELETE FROM search_texts");
    for (const Row& row : db.query("SELECT id FROM contents"))
      search::SearchIndex::writeContent(db, row["id"].asInt());
    transaction.commit();
    // The engine indexes what it wrote in batches; the library search reads
    // only what is indexed.
    search::SearchIndex::indexPending(db);
    return true;
  } catch (const std::exception& e) {
    qWarning("indexLibrary: %s", e.what());
    return false;
  }
}

// Passes no path, as prepare does, unlike openCorrupted.
bool TestDatabase::reopen() { return API::initialize(); }

qlonglong TestDatabase::insertOperation(const QString& abr, const QString& type, int isRunning,
                                        int isPaused, int isCompleted) {
  Database& db = API::shared();
  // The row is selected from languages, so abr must name a stored one; otherwise nothing is
  // inserted. The id is one above the highest, or 1 in an empty table. The flags are bound in
  // column order, completed first, which differs from the order of the arguments.
  db.execute(
      "INSERT INTO sync_operations (id, name, is_update, operation_start, is_completed,"
      " is_running, is_paused, operation_query, language_id, type)"
      " SELECT (SELECT IFNULL(MAX(id), 0) + 1 FROM sync_operations), languages.abr, 0,"
      " '2024-01-01 00:00:00', ?, ?, ?, '', languages.id, ? FROM languages WHERE abr = ?",
      {isCompleted, isRunning, isPaused, type.toStdString(), abr.toStdString()});
  return db.lastInsertRowId();
}

}  // namespace vexalo::testing
