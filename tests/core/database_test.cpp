// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

#include "database/asset_database.h"
#include "database/database.h"
#include "database/db_api.h"
#include "database/db_helpers.h"
#include "test_database.h"

using namespace vexalo;
using vexalo::fixture::TempDir;

namespace {

// Checks the tables of the asset database and the behaviour of the connection, row and transaction
// types built on SQLite. Tests of the schema, ids and concurrency write a fresh database file into
// a TempDir and then open it, while those of plain statements use a database in memory. The schema
// test reads column names back through columnsOf, which relies on SQLite listing them in table
// order. API::initialize works on a connection shared by the whole process, so its test ends by
// resetting it.
std::vector<std::string> columnsOf(Database& db, const std::string& table) {
  std::vector<std::string> names;
  for (const Row& row : db.query("SELECT name FROM pragma_table_info(?)", {table}))
    names.push_back(row["name"].asText());
  return names;
}

}  // namespace

TEST(AssetDatabase, HoldsEveryTableWithItsColumnsInOrder) {
  TempDir dir;
  fixture::writeAssetDatabase(dir.file("vexalo_desktop.db"));
  Database db = Database::openExisting(dir.file("vexalo_desktop.db"));

  // The lists are compared element by element, so a column that is added, dropped or moved fails
  // the test. A table that isn't listed here goes unchecked.
  const std::vector<std::pair<std::string, std::vector<std::string>>> contract = {
      {"site_settings", {"key", "value"}},
      {"sync_operations",
       {"id", "name", "is_update", "operation_start", "operation_end", "is_completed",
        "is_running", "is_paused", "operation_query", "last_content_id", "created_at",
        "language_id", "type", "update_every"}},
      {"languages",
       {"id", "name_ar", "name_en", "abr", "locale", "language_order", "original_name",
        "muslim_slang", "non_muslim_slang", "created_at", "muslim", "non_muslim"}},
      {"content_types", {"id", "name", "key", "created_at"}},
      {"priorities", {"id", "name", "priority_order", "created_at"}},
      {"contents",
       {"id", "name", "name_ar", "image", "original_item", "is_featured", "source_content_id",
        "source_language_id", "translated_id", "impression_count", "rating_count", "language_id",
        "content_type_id", "content_status_id", "priority_id", "content_source_id",
        "age_group_id", "targeted_group_id", "avg_rating", "version", "version_info",
        "description", "description_ar", "full_description", "non_muslim_order",
        "content_order", "locale"}},
      {"subject_categories", {"id", "name", "source_id", "language_id", "locale", "created_at"}},
      {"content_categories", {"id", "subject_category_id", "content_id", "type"}},
      {"content_attachments",
       {"content_id", "content_order", "size", "extension", "url", "file", "description",
        "updated", "created_at"}},
      {"authors", {"id", "name", "locale", "source_id", "created_at"}},
      {"content_authors", {"author_id", "content_id"}},
  };
  for (const auto& [table, columns] : contract) {
    EXPECT_EQ(columnsOf(db, table), columns) << table;
  }
}

TEST(AssetDatabase, KeepsValuesAsTheContractSays) {
  TempDir dir;
  fixture::writeAssetDatabase(dir.file("db"));
  Database db = Database::openExisting(dir.file("db"));

  // site_settings.value has text affinity: the number 0 is stored as "0".
  db.execute("INSERT INTO site_settings (key, value) VALUES ('update_every', 0)");
  EXPECT_EQ(db.query("SELECT value FROM site_settings")[0]["value"], Value("0"));

  // is_running defaults to 0 when an insert omits it.
  db.execute("INSERT INTO sync_operations (name) VALUES ('x')");
  EXPECT_EQ(db.query("SELECT is_running FROM sync_operations")[0]["is_running"], Value(0));

  // Server values that arrive as text or number keep their kind.
  db.execute("INSERT INTO contents (id, version, avg_rating) VALUES (1, '1.2b', 4.5)");
  Row row = db.query("SELECT version, avg_rating FROM contents")[0];
  EXPECT_EQ(row["version"], Value("1.2b"));
  EXPECT_EQ(row["avg_rating"], Value(4.5));
}

TEST(AssetDatabase, IdsAssignedBySqliteMatchLargestPlusOne) {
  TempDir dir;
  fixture::writeAssetDatabase(dir.file("db"));
  Database db = Database::openExisting(dir.file("db"));

  db.execute("INSERT INTO authors (id, name) VALUES (41, 'a')");
  // Has to be computed before the next insert: with 41 as the largest id it gives 42, the number
  // SQLite then assigns to the author added without an id.
  const auto computed = DBHelpers::getMaxId(db, DBHelpers::Table::authors);
  db.execute("INSERT INTO authors (name) VALUES ('b')");
  // Read directly after the insert, since a later insert on this connection, such as the content's
  // below, replaces the value.
  EXPECT_EQ(db.lastInsertRowId(), computed);
  EXPECT_EQ(computed, 42);

  // A link row computed beforehand joins the author that SQLite numbered.
  const std::int64_t contentId = fixture::addContent(db, 1, 1, "c");
  db.execute("INSERT INTO content_authors (author_id, content_id) VALUES (?, ?)",
             {computed, contentId});
  Rows authors = API::getContentAuthors(db, contentId);
  ASSERT_EQ(authors.size(), 1u);
  EXPECT_EQ(authors[0]["name"], Value("b"));
}

TEST(Database, OpensEveryConnectionInWalModeWithABusyTimeout) {
  TempDir dir;
  fixture::writeAssetDatabase(dir.file("db"));
  Database db = Database::openExisting(dir.file("db"));
  EXPECT_EQ(db.query("PRAGMA journal_mode")[0]["journal_mode"], Value("wal"));
  EXPECT_EQ(db.query("PRAGMA busy_timeout")[0]["timeout"],
            Value(static_cast<long long>(Database::kBusyTimeout.count())));
}

TEST(Database, ARowKeepsTheLastOfTwoColumnsNamedAlike) {
  Database db = Database::openOrCreate(":memory:");
  // Three columns are selected under two names: the second "a" replaces the value 1 with 2, which
  // leaves a size of 2. Asking for an unknown name gives null instead of an error.
  Row row = db.query("SELECT 1 AS a, 'x' AS b, 2 AS a")[0];
  EXPECT_EQ(row.size(), 2u);
  EXPECT_EQ(row["a"], Value(2));
  EXPECT_EQ(row["b"], Value("x"));
  EXPECT_TRUE(row["missing"].isNull());
}

TEST(Database, BindsEveryKindOfValueAndReadsItBack) {
  Database db = Database::openOrCreate(":memory:");
  // The explicit length of 3 keeps the zero byte inside the text; built from the literal alone,
  // the string would end after "a". The apostrophe would break a statement put together from text,
  // but not a bound value.
  const std::vector<Value> values = {Value(), Value(7), Value(2.5), Value("it's"),
                                     Value(std::string("a\0b", 3))};
  for (const Value& value : values) {
    Row row = db.query("SELECT ? AS v", {value})[0];
    EXPECT_EQ(row["v"], value) << value.toString();
  }
}

TEST(Database, ReportsBadStatementsAsErrors) {
  Database db = Database::openOrCreate(":memory:");
  // One statement has a syntax error and the other names a table that doesn't exist; both have to
  // surface as the same exception type.
  EXPECT_THROW(db.query("SELEC 1"), DatabaseError);
  EXPECT_THROW(db.execute("INSERT INTO missing VALUES (1)"), DatabaseError);
}

TEST(Database, AnUncommittedTransactionRollsBack) {
  Database db = Database::openOrCreate(":memory:");
  db.execute("CREATE TABLE t (v)");
  {
    // The inner block sets the transaction's lifetime: leaving it without a commit makes the
    // destructor roll the insert back.
    WriteTransaction transaction(db);
    db.execute("INSERT INTO t VALUES (1)");
  }
  EXPECT_TRUE(db.query("SELECT * FROM t").empty());
  {
    // That a second transaction can begin on the same connection also shows that the first one was
    // really ended, not just hidden from the query.
    WriteTransaction transaction(db);
    db.execute("INSERT INTO t VALUES (2)");
    transaction.commit();
  }
  // Only the row with 2 remains, because the row with 1 was undone.
  EXPECT_EQ(db.query("SELECT * FROM t").size(), 1u);
}

TEST(ApiInitialize, OpensOnlyAnExistingDatabase) {
  TempDir dir;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> prepare;
    bool opens;
  };
  // The one case that opens comes last. A failing case after it would also depend on what a failed
  // call does with a database that is already open.
  const std::vector<Case> cases = {
      {"missing file", [](const std::string&) {}, false},
      {"not a database",
       [](const std::string& path) { std::ofstream(path) << "this is not sqlite at all........"; },
       false},
      {"a folder in its place",
       [](const std::string& path) { std::filesystem::create_directory(path); }, false},
      {"the asset database", [](const std::string& path) { fixture::writeAssetDatabase(path); },
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a path of its own, so nothing prepared for one can be found by the next.
    const std::string path = dir.file("case" + std::to_string(n++) + ".db");
    c.prepare(path);
    // A failure to open is reported through the return value; an exception here would fail the
    // test.
    EXPECT_EQ(API::initialize(path), c.opens) << c.what;
    EXPECT_EQ(API::isInitialized(), c.opens) << c.what;
    // A failed open never leaves a database file behind.
    if (!c.opens && std::string(c.what) == "missing file") {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
  // The last case left the shared database open on a file in dir. The reset lets go of it before
  // the folder is removed, and from then on shared() throws.
  API::reset();
  EXPECT_THROW(API::shared(), DatabaseError);
}

// Two threads, each with its own connection, queue operations at once: every
// insert gets its own id, none replaces another's row.
TEST(SyncOperationIds, ConcurrentInsertsFromTwoConnectionsNeverReplaceARow) {
  TempDir dir;
  const std::string path = dir.file("db");
  fixture::writeAssetDatabase(path);
  constexpr int kPerThread = 200;

  // The connection is opened inside the thread, so the two workers compete through the database
  // file and not through one shared object.
  auto worker = [&](bool isMuslim) {
    Database db = Database::openExisting(path);
    for (int i = 0; i < kPerThread; ++i) API::insertSyncOperation(db, "fr", 5, isMuslim);
  };
  std::thread first(worker, true);
  std::thread second(worker, false);
  // Both joins have to come before the rows are counted, and before the path that the workers hold
  // by reference goes out of scope.
  first.join();
  second.join();

  Database db = Database::openExisting(path);
  Rows rows = db.query("SELECT id, name, type FROM sync_operations ORDER BY id");
  // Two threads with 200 inserts each have to leave 400 rows; a replaced row would make the number
  // smaller.
  ASSERT_EQ(rows.size(), 2u * kPerThread);
  std::map<std::string, int> perType;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Ids have to run from 1 to 400 without a gap, and each name has to carry the id of its own
    // row, so the row at index 0 is "sync_operation_1".
    EXPECT_EQ(rows[i]["id"], Value(static_cast<long long>(i + 1)));
    EXPECT_EQ(rows[i]["name"], Value("sync_operation_" + std::to_string(i + 1)));
    ++perType[rows[i]["type"].asText()];
  }
  EXPECT_EQ(perType["muslim"], kPerThread);
  EXPECT_EQ(perType["non-muslim"], kPerThread);
}
