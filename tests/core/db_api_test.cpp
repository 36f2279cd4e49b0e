// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "database/db_api.h"
#include "database/db_helpers.h"
#include "test_database.h"
#include "utils/date_time.h"

using namespace vexalo;
using vexalo::fixture::TempDir;

namespace {

// Tests the queries and updates of the store against a real asset database. GoogleTest creates a
// new StoreTest for each test, whose constructor writes and opens a database with two languages,
// one content type and the two audience categories; tests add contents or sync operations through
// the helpers, call API functions and compare the returned rows. Contents reach an audience's
// listing through category links, while downloads are described by the flags of their operations.
// Loops over several cases share one database and therefore clear the affected tables themselves.
// The last test covers time stamps and needs no database.
class StoreTest : public ::testing::Test {
 protected:
  // The file has to be written before it is opened. French is added before English, and the tests
  // of the full version count on that order.
  StoreTest() {
    fixture::writeAssetDatabase(dir.file("vexalo_desktop.db"));
    db = std::make_unique<Database>(Database::openExisting(dir.file("vexalo_desktop.db")));
    french = fixture::addLanguage(*db, "fr", "French", "الفرنسية", "Français");
    english = fixture::addLanguage(*db, "en", "English", "الإنجليزية", "English");
    books = fixture::addContentType(*db, "books");
    muslimCategory = fixture::addSubjectCategory(*db, API::kMuslimCategory, "Muslims");
    nonMuslimCategory = fixture::addSubjectCategory(*db, API::kNonMuslimCategory, "Non-Muslims");
  }

  // Adds `count` French contents for Muslims named "<prefix><n>".
  std::vector<std::int64_t> addMuslimContents(int count, const std::string& prefix = "Book ") {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < count; ++i) {
      ids.push_back(fixture::addContent(*db, french, books, prefix + std::to_string(i)));
      // The link is what places a content in an audience's listing; the content row alone names a
      // language and a type but no audience.
      fixture::linkCategory(*db, ids.back(), muslimCategory);
    }
    return ids;
  }

  std::vector<std::string> names(const ContentPage& page) {
    std::vector<std::string> out;
    for (const Row& row : page.data) out.push_back(row["name"].asText());
    return out;
  }

  // Inserts an operation with chosen flags and leaves its end time and last content id null. Tests
  // that need those values, or an update instead of a first download, set them with an UPDATE on
  // the returned id.
  std::int64_t addOperation(std::int64_t languageId, const std::string& type,
                            const std::string& start, int completed, int running, int paused) {
    db->execute(
        "INSERT INTO sync_operations (name, is_update, operation_start, is_completed, is_running,"
        " is_paused, language_id, type) VALUES ('op', 0, ?, ?, ?, ?, ?, ?)",
        {start, completed, running, paused, languageId, type});
    // Valid only until the next insert on this connection, so it is read at once.
    return db->lastInsertRowId();
  }

  // Declared before db on purpose: members are destroyed in reverse order, so the connection
  // closes before the folder with its file is removed.
  TempDir dir;
  std::unique_ptr<Database> db;
  std::int64_t french = 0, english = 0, books = 0, muslimCategory = 0, nonMuslimCategory = 0;
};

}  // namespace

// The first page takes up to 7 rows and later ones up to 20. A page counts as the last only when
// it isn't full: 7 contents fill page 1, so only the empty page 2 is marked as last, while 30
// split into 7, 20 and a last page of 3.
TEST_F(StoreTest, PagesHoldSevenThenTwentyRows) {
  struct Case {
    int contents;
    std::vector<std::pair<std::size_t, bool>> pages;  // rows, lastPage
  };
  const std::vector<Case> cases = {
      {0, {{0, true}}},
      {7, {{7, false}, {0, true}}},
      {27, {{7, false}, {20, false}, {0, true}}},
      {30, {{7, false}, {20, false}, {3, true}}},
  };
  for (const Case& c : cases) {
    db->execute("DELETE FROM contents");
    // The links are cleared along with the contents, or old ones could attach themselves to new
    // contents that receive the same ids.
    db->execute("DELETE FROM content_categories");
    addMuslimContents(c.contents);
    std::set<std::int64_t> seen;
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
      ContentPage page = API::getContents(*db, ContentTypes::muslim, french,
                                          static_cast<int>(p) + 1, "");
      EXPECT_EQ(page.data.size(), c.pages[p].first) << c.contents << " contents, page " << p + 1;
      EXPECT_EQ(page.lastPage, c.pages[p].second) << c.contents << " contents, page " << p + 1;
      // A set counts a row shown on two pages once, so an overlap between pages leaves the total
      // short of the number of contents.
      for (const Row& row : page.data) seen.insert(row["id"].asInt());
    }
    // Each page continues where the previous one ended: every row once.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.contents));
  }
}

TEST_F(StoreTest, ListingTakesOneLanguageAndOneAudienceWithTheExtraColumns) {
  // This content belongs to both audiences, so it has to appear in both listings, and only once in
  // each although it has two links.
  const auto both = fixture::addContent(*db, french, books, "Both");
  fixture::linkCategory(*db, both, muslimCategory);
  fixture::linkCategory(*db, both, nonMuslimCategory);
  const auto onlyNonMuslim = fixture::addContent(*db, french, books, "Only non-Muslim");
  fixture::linkCategory(*db, onlyNonMuslim, nonMuslimCategory);
  // In the Muslim category like "Both", so only the language filter can keep it out of the French
  // listing.
  const auto english_ = fixture::addContent(*db, english, books, "English book");
  fixture::linkCategory(*db, english_, muslimCategory);

  ContentPage muslim = API::getContents(*db, ContentTypes::muslim, french, 1, "");
  EXPECT_EQ(names(muslim), std::vector<std::string>{"Both"});
  ContentPage nonMuslim = API::getContents(*db, ContentTypes::nonMuslim, french, 1, "");
  EXPECT_EQ(nonMuslim.data.size(), 2u);

  const Row& row = muslim.data.at(0);
  EXPECT_EQ(row["language_abr"], Value("fr"));
  // The category is the one of the requested audience, even though this content is linked to the
  // other one too.
  EXPECT_EQ(row["subject_category_name"], Value("Muslims"));
  EXPECT_EQ(row["content_type"], Value("books"));
  // The 27 columns of the contents table plus the three joined ones checked above.
  EXPECT_EQ(row.size(), 27u + 3u);
}

TEST_F(StoreTest, RowsWithAnOrderValueComeFirstByTheAudiencesColumn) {
  // Each content has a value in just one of the two order columns, so each audience has to put a
  // different one first. This one is inserted first, so a listing by id alone would fail for
  // Muslims.
  const auto unordered = fixture::addContent(*db, french, books, "unordered", Value(), "5");
  const auto ordered = fixture::addContent(*db, french, books, "ordered", "2", Value());
  for (std::int64_t id : std::vector<std::int64_t>{unordered, ordered}) {
    fixture::linkCategory(*db, id, muslimCategory);
    fixture::linkCategory(*db, id, nonMuslimCategory);
  }
  EXPECT_EQ(names(API::getContents(*db, ContentTypes::muslim, french, 1, "")),
            (std::vector<std::string>{"ordered", "unordered"}));
  EXPECT_EQ(names(API::getContents(*db, ContentTypes::nonMuslim, french, 1, "")),
            (std::vector<std::string>{"unordered", "ordered"}));
}

TEST_F(StoreTest, SearchUsesTheTextAsTypedWithLikeWildcards) {
  addMuslimContents(3, "Plain ");
  for (const char* name : {"Qur'an stories", "100% halal", "snake_case", "UPPER words"}) {
    fixture::linkCategory(*db, fixture::addContent(*db, french, books, name), muslimCategory);
  }
  // The Latin name "x" matches none of the searches for words, so the Arabic search can only
  // succeed through the last argument.
  fixture::linkCategory(*db, fixture::addContent(*db, french, books, "x", "1", "1", "كتاب التوحيد"),
                        muslimCategory);
  struct Case {
    std::string search;
    std::size_t matches;
  };
  // The "%" search matches all eight contents, but only page 1 is requested and it holds seven
  // rows. " Plain" finds nothing because those names start with the word and have no space before
  // it.
  const std::vector<Case> cases = {
      {"Qur'an", 1},       // an apostrophe neither breaks the statement nor is dropped
      {"'", 1},            //
      {"%", 7},            // "%" is a wildcard: everything
      {"e_c", 1},          // "_" matches one character ("snake_case")
      {"upper", 1},        // ASCII letters without regard to case
      {"التوحيد", 1},      // the Arabic name is searched too
      {" Plain", 0},       // not trimmed
      {"'; DROP TABLE contents; --", 0},
  };
  for (const Case& c : cases) {
    ContentPage page = API::getContents(*db, ContentTypes::muslim, french, 1, c.search);
    EXPECT_EQ(page.data.size(), c.matches) << '"' << c.search << '"';
  }
  // Three plain names, four special ones and "x" make eight. They are all still there, so the
  // search with DROP TABLE was taken as text and not run.
  EXPECT_EQ(db->query("SELECT count(*) AS n FROM contents")[0]["n"], Value(8));
}

TEST_F(StoreTest, AttachmentsComeInTheirOrderAndFirstOnlyTakesOne) {
  const auto content = addMuslimContents(1)[0];
  // Stored out of order, so returning the attachments as they were inserted would fail.
  for (int order : {3, 1, 2}) {
    db->execute("INSERT INTO content_attachments (content_id, content_order, url) VALUES (?, ?, ?)",
                {content, order, "u" + std::to_string(order)});
  }
  Rows all = API::getContentAttachments(*db, content);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["url"], Value("u1"));
  EXPECT_EQ(all[2]["url"], Value("u3"));
  // The single attachment is the one with the lowest order, "u1", and not "u3", which was stored
  // first.
  Rows first = API::getContentAttachments(*db, content, true);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["url"], Value("u1"));
  // No content has this id; the answer is an empty list and not an error.
  EXPECT_TRUE(API::getContentAttachments(*db, content + 1, true).empty());
}

// Orders that arrived as text sort as the numbers they are, and attachments
// of the same order keep the order they were stored in, from one read to the
// next.
TEST_F(StoreTest, AttachmentOrdersSentAsTextSortAsNumbersAndTiesKeepTheirStoredOrder) {
  const auto content = addMuslimContents(1)[0];
  // Compared as text, "10" would come before "9". The two attachments of order 2 differ only in
  // their urls, which makes their stored order visible.
  const std::vector<std::pair<Value, std::string>> stored = {
      {Value("10"), "ten"}, {Value("9"), "nine"}, {Value(2), "two-a"}, {Value(2), "two-b"}};
  for (const auto& [order, url] : stored)
    db->execute("INSERT INTO content_attachments (content_id, content_order, url) VALUES (?, ?, ?)",
                {content, order, url});
  std::vector<std::string> shown;
  for (const Row& row : API::getContentAttachments(*db, content)) shown.push_back(row["url"].asText());
  EXPECT_EQ(shown, (std::vector<std::string>{"two-a", "two-b", "nine", "ten"}));
}

TEST_F(StoreTest, DownloadedLanguagesAreThoseWithAnAudienceFlag) {
  const auto german = fixture::addLanguage(*db, "de", "German", "الألمانية", "Deutsch");
  // One flag is enough: French gets only the Muslim one and German only the other, while English
  // has neither and has to stay out.
  db->execute("UPDATE languages SET muslim = 1 WHERE id == ?", {french});
  db->execute("UPDATE languages SET non_muslim = 1 WHERE id == ?", {german});

  auto abrs = [](const Rows& rows) {
    std::vector<std::string> out;
    for (const Row& row : rows) out.push_back(row["abr"].asText());
    return out;
  };
  EXPECT_EQ(abrs(API::getDownloadedLanguages(*db, "")), (std::vector<std::string>{"fr", "de"}));
  // The searches cover each name column and the abbreviation, and "deutsch" finds "Deutsch"
  // regardless of case. "English" matches a stored language but gives nothing, because the search
  // only narrows the downloaded ones.
  const std::vector<std::pair<std::string, std::vector<std::string>>> searches = {
      {"deutsch", {"de"}},   // original name
      {"Fren", {"fr"}},      // English name
      {"الألمانية", {"de"}},  // Arabic name
      {"fr", {"fr"}},        // abbreviation
      {"English", {}},       // not downloaded
  };
  for (const auto& [search, expected] : searches)
    EXPECT_EQ(abrs(API::getDownloadedLanguages(*db, search)), expected) << search;
}

TEST_F(StoreTest, SyncLanguagesCarryTheirThreeFlagsAndComeFirstWhenQueued) {
  addOperation(english, "non-muslim", "2026-01-01 00:00:00", 0, 0, 0);
  Rows rows = API::getSyncLanguages(*db, "");
  ASSERT_EQ(rows.size(), 2u);
  // English comes first because of its queued operation, although French was added earlier.
  EXPECT_EQ(rows[0]["abr"], Value("en"));
  EXPECT_EQ(rows[0]["has_sync"], Value(1));
  EXPECT_EQ(rows[0]["muslim_sync"], Value(0));
  EXPECT_EQ(rows[0]["non_muslim_sync"], Value(1));
  EXPECT_EQ(rows[1]["abr"], Value("fr"));
  EXPECT_EQ(rows[1]["has_sync"], Value(0));
  EXPECT_EQ(rows[1]["muslim_sync"], Value(0));
  EXPECT_EQ(rows[1]["non_muslim_sync"], Value(0));

  // This operation is already completed and still sets the audience's flag, so the flag tells that
  // an operation exists and not that one is waiting.
  addOperation(english, "muslim", "2026-01-01 00:00:00", 1, 0, 0);
  Rows searched = API::getSyncLanguages(*db, "engl");
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_EQ(searched[0]["muslim_sync"], Value(1));
  EXPECT_EQ(searched[0]["name_en"], Value("English"));
}

TEST_F(StoreTest, QueuedRunningAndDueOperationsFollowTheirFlags) {
  const std::string past = "2020-01-01 00:00:00";
  // Taken before the queries run, so an operation starting at this time is at most equal to the
  // current second, which has to count as due.
  const std::string now = DBHelpers::getInstanceTime();
  const std::string future = DBHelpers::getInstanceTime(7);
  // The six operations differ in one respect each. Completed ones are in no list; the queue takes
  // all others, even those that start in a week; the running list needs the running flag without
  // the pause; due ones are neither paused nor in the future.
  const auto waiting = addOperation(french, "muslim", past, 0, 0, 0);
  const auto pausedRunning = addOperation(french, "muslim", past, 0, 1, 1);
  const auto running = addOperation(english, "muslim", past, 0, 1, 0);
  const auto completed = addOperation(english, "non-muslim", past, 1, 0, 0);
  const auto startsThisSecond = addOperation(french, "non-muslim", now, 0, 0, 0);
  const auto scheduled = addOperation(english, "muslim", future, 0, 0, 0);
  (void)completed;

  auto ids = [](const Rows& rows) {
    std::vector<std::int64_t> out;
    for (const Row& row : rows) out.push_back(row["id"].asInt());
    return out;
  };
  // Unpaused ones first, each group by id.
  EXPECT_EQ(ids(API::getQueuedSyncOperations(*db)),
            (std::vector<std::int64_t>{waiting, startsThisSecond, scheduled, pausedRunning}));
  EXPECT_EQ(API::getQueuedSyncOperations(*db)[0]["original_name"], Value("Français"));

  Rows runningRows = API::getRunningSyncOperation(*db);
  ASSERT_EQ(runningRows.size(), 1u);
  EXPECT_EQ(runningRows[0]["id"], Value(static_cast<long long>(running)));
  EXPECT_EQ(runningRows[0]["original_name"], Value("English"));

  // Sorted here because this test makes no demand on the order in which due operations are
  // returned.
  std::vector<std::int64_t> due = ids(API::getScheduledSyncOperations(*db));
  std::sort(due.begin(), due.end());
  EXPECT_EQ(due, (std::vector<std::int64_t>{waiting, running, startsThisSecond}));
}

// Each audience's state comes from all its operations at once: a completed
// download followed by a queued update is both downloaded and pending.
TEST_F(StoreTest, AudienceStatesSumUpEveryOperationOfALanguageAndAudience) {
  struct Op {
    int completed, running, paused;
    const char* end;
  };
  struct Case {
    const char* what;
    std::vector<Op> ops;
    int running, paused, pending;
    const char* completedAt;  // nullptr: none
  };
  // A paused operation isn't reported as running even when its running flag is set. Pending is 1
  // as soon as one operation isn't completed, so a running or paused download is pending too.
  const std::vector<Case> cases = {
      {"queued", {{0, 0, 0, nullptr}}, 0, 0, 1, nullptr},
      {"running", {{0, 1, 0, nullptr}}, 1, 0, 1, nullptr},
      {"paused while running", {{0, 1, 1, nullptr}}, 0, 1, 1, nullptr},
      {"downloaded", {{1, 0, 0, "2026-03-01 10:00:00"}}, 0, 0, 0, "2026-03-01 10:00:00"},
      {"downloaded twice, the latest counts",
       {{1, 0, 0, "2026-03-01 10:00:00"}, {1, 0, 0, "2026-05-02 09:00:00"}},
       0, 0, 0, "2026-05-02 09:00:00"},
      {"downloaded and an update waiting",
       {{1, 0, 0, "2026-03-01 10:00:00"}, {0, 0, 0, nullptr}},
       0, 0, 1, "2026-03-01 10:00:00"},
  };
  for (const Case& c : cases) {
    db->execute("DELETE FROM sync_operations");
    for (const Op& op : c.ops) {
      const auto id = addOperation(french, "muslim", "2020-01-01 00:00:00", op.completed,
                                   op.running, op.paused);
      // Only completed operations have an end time in these cases; for the others it stays null,
      // and null is what completed_at then has to be.
      if (op.end) db->execute("UPDATE sync_operations SET operation_end = ? WHERE id = ?", {op.end, id});
    }
    // The other audience and language keep states of their own.
    addOperation(french, "non-muslim", "2020-01-01 00:00:00", 0, 1, 0);
    addOperation(english, "muslim", "2020-01-01 00:00:00", 0, 0, 1);

    const Rows rows = API::getAudienceStates(*db);
    // One row for each pair of language and audience, however many operations it has: the case
    // with two downloads stores four operations and still gets three rows.
    ASSERT_EQ(rows.size(), 3u) << c.what;
    const Row* row = nullptr;
    for (const Row& r : rows)
      if (r["language_id"].asInt() == french && r["type"].asText() == "muslim") row = &r;
    // Has to stop the test here, since the checks below read through the pointer.
    ASSERT_NE(row, nullptr) << c.what;
    EXPECT_EQ((*row)["running"].asInt(), c.running) << c.what;
    EXPECT_EQ((*row)["paused"].asInt(), c.paused) << c.what;
    EXPECT_EQ((*row)["pending"].asInt(), c.pending) << c.what;
    if (c.completedAt)
      EXPECT_EQ((*row)["completed_at"], Value(c.completedAt)) << c.what;
    else
      EXPECT_TRUE((*row)["completed_at"].isNull()) << c.what;
  }
}

TEST_F(StoreTest, UpdateIntervalReadsAndWritesTheOneSettingsRow) {
  EXPECT_TRUE(API::getUpdateEvery(*db).empty());
  // The result is the number of rows changed. Without a settings row it is 0 and nothing is
  // inserted, so the row has to exist before an interval can be saved.
  EXPECT_EQ(API::updateUpdateEvery(*db, "10"), 0);
  db->execute("INSERT INTO site_settings (key, value) VALUES ('update_every', '0')");
  EXPECT_EQ(API::updateUpdateEvery(*db, "10"), 1);
  Rows rows = API::getUpdateEvery(*db);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["key"], Value("update_every"));
  EXPECT_EQ(rows[0]["value"], Value("10"));
}

// Both audiences of one language get operations of their own with consecutive ids. Only the Muslim
// one adds "&q=muslim" to its query; the other sends just the language.
TEST_F(StoreTest, InsertSyncOperationQueuesADueDownload) {
  const auto id = API::insertSyncOperation(*db, "fr", 5, true);
  const auto second = API::insertSyncOperation(*db, "fr", 5, false);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(second, 2);

  Rows rows = db->query("SELECT * FROM sync_operations ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  const Row& row = rows[0];
  EXPECT_EQ(row["name"], Value("sync_operation_1"));
  EXPECT_EQ(row["is_update"], Value(0));
  EXPECT_EQ(row["is_completed"], Value(0));
  EXPECT_EQ(row["is_paused"], Value(0));
  EXPECT_EQ(row["is_running"], Value(0));
  EXPECT_EQ(row["operation_query"], Value("lang=fr&q=muslim"));
  EXPECT_EQ(row["type"], Value("muslim"));
  EXPECT_EQ(row["language_id"], Value(5));
  // Start and creation have to carry the same time stamp, which makes the operation due at once.
  EXPECT_EQ(row["operation_start"], row["created_at"]);
  // The length of a time stamp such as "2026-01-01 00:00:00".
  EXPECT_EQ(row["operation_start"].asText().size(), 19u);
  EXPECT_TRUE(row["last_content_id"].isNull());
  EXPECT_TRUE(row["operation_end"].isNull());
  EXPECT_TRUE(row["update_every"].isNull());
  EXPECT_EQ(rows[1]["operation_query"], Value("lang=fr"));
  EXPECT_EQ(rows[1]["type"], Value("non-muslim"));

  // Due at once.
  EXPECT_EQ(API::getScheduledSyncOperations(*db).size(), 2u);
}

TEST_F(StoreTest, OnlyAQueuedDownloadThatStoredNothingCanBeCancelled) {
  struct Case {
    const char* name;
    int isUpdate, completed, running, paused;
    bool marked;  // it has stored a content
    bool cancelled;
  };
  // An operation can be cancelled when it isn't an update, isn't completed, has no last content id
  // and isn't being worked on. The running flag alone doesn't rule it out: with running and paused
  // both 1 it can still go, with running 1 and paused 0 it can't.
  const Case cases[] = {
      {"waiting", 0, 0, 0, 0, false, true},
      {"paused before its first content", 0, 0, 1, 1, false, true},
      {"taken up by the engine", 0, 0, 1, 0, false, false},
      {"stored a content", 0, 0, 0, 1, true, false},
      {"completed", 0, 1, 0, 0, false, false},
      {"an update", 1, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db->execute("DELETE FROM sync_operations");
    // Set again for each case, because a successful cancel clears the Muslim flag and would leave
    // the next case with a wrong start.
    db->execute("UPDATE languages SET muslim = 1, non_muslim = 1");
    const std::int64_t id = addOperation(french, "muslim", "2020-01-01 00:00:00", c.completed,
                                         c.running, c.paused);
    // The 3 needs no matching content; what matters is that the column isn't null.
    db->execute("UPDATE sync_operations SET is_update = ?, last_content_id = ? WHERE id == ?",
                {c.isUpdate, c.marked ? Value(3) : Value(), id});
    EXPECT_EQ(API::cancelSyncOperation(*db, id), c.cancelled);
    const Row flags = db->query("SELECT muslim, non_muslim FROM languages WHERE id == ?", {french})[0];
    if (c.cancelled) {
      EXPECT_TRUE(db->query("SELECT 1 FROM sync_operations").empty());
      // Nothing is left for Muslims: the language leaves their section.
      EXPECT_EQ(flags["muslim"], Value(0));
    } else {
      EXPECT_EQ(db->query("SELECT 1 FROM sync_operations").size(), 1u);
      EXPECT_EQ(flags["muslim"], Value(1));
    }
    // Cancelling a Muslim operation must not touch the other audience's flag, whatever the
    // outcome.
    EXPECT_EQ(flags["non_muslim"], Value(1));
  }
  EXPECT_FALSE(API::cancelSyncOperation(*db, 999)) << "unknown";
}

TEST_F(StoreTest, FullVersionQueuesBothAudiencesOfEveryLanguageInOrder) {
  API::startFullVersion(*db);
  Rows rows = db->query("SELECT id, language_id, type FROM sync_operations ORDER BY id");
  // Ordered by language first and audience second, so each language gets two neighbouring ids:
  // French 1 and 2, English 3 and 4.
  const std::vector<std::pair<std::int64_t, std::string>> expected = {
      {french, "muslim"}, {french, "non-muslim"}, {english, "muslim"}, {english, "non-muslim"}};
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["id"], Value(static_cast<long long>(i + 1)));
    EXPECT_EQ(rows[i]["language_id"], Value(static_cast<long long>(expected[i].first)));
    EXPECT_EQ(rows[i]["type"], Value(expected[i].second));
  }
}

TEST_F(StoreTest, FullVersionStopsSilentlyAtALanguageWithoutAbbreviation) {
  db->execute("UPDATE languages SET abr = NULL WHERE id == ?", {english});
  // The missing abbreviation raises no error, and what was queued before it isn't undone: the two
  // French operations remain.
  EXPECT_NO_THROW(API::startFullVersion(*db));
  // French comes first in table order and stays queued; English ends the loop.
  EXPECT_EQ(db->query("SELECT count(*) AS n FROM sync_operations")[0]["n"], Value(2));
}

TEST_F(StoreTest, MaxIdIsLargestPlusOneOrOne) {
  struct Case {
    DBHelpers::Table table;
    const char* insert;
    std::int64_t expected;
  };
  // An empty table gives 1, so a null insert leaves the table as it is. With 41 and 3 stored in
  // that order the answer is 42, because the largest id counts and not the latest.
  const std::vector<Case> cases = {
      {DBHelpers::Table::authors, nullptr, 1},
      {DBHelpers::Table::contentCategories, nullptr, 1},
      {DBHelpers::Table::syncOperations, "INSERT INTO sync_operations (id) VALUES (41)", 42},
      {DBHelpers::Table::contents, "INSERT INTO contents (id) VALUES (41), (3)", 42},
  };
  for (const Case& c : cases) {
    if (c.insert) db->execute(c.insert);
    EXPECT_EQ(DBHelpers::getMaxId(*db, c.table), c.expected) << DBHelpers::tableName(c.table);
  }
}

TEST(DBHelpersTime, InstanceTimeIsLocalTimePlusWholeDays) {
  using namespace std::chrono;
  const std::string today = DBHelpers::getInstanceTime();
  const std::string inAWeek = DBHelpers::getInstanceTime(7);
  date_time::Clock::time_point a, b;
  // Stops the test if the text can't be parsed, because the difference below would otherwise be
  // computed from times that were not set.
  ASSERT_TRUE(date_time::parseDateTime(today, a)) << today;
  ASSERT_TRUE(date_time::parseDateTime(inAWeek, b)) << inAWeek;
  // 7 x 86,400 s (give or take the second boundary between the two calls and
  // a daylight-saving hour).
  const auto difference = duration_cast<seconds>(b - a).count();
  // The tolerance is one hour for a clock change plus one second for the gap between the two
  // calls.
  EXPECT_NEAR(static_cast<double>(difference), 7 * 86400.0, 3601.0);
  EXPECT_EQ(today.size(), 19u);
}
