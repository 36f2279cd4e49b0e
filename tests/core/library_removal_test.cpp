// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_removal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "database/db_api.h"
#include "constants/config.h"
#include "database/db_helpers.h"
#include "database/synchronizer.h"
#include "log_reader.h"
#include "search/search_index.h"
#include "test_database.h"

namespace vexalo {
namespace {

namespace fs = std::filesystem;
using fixture::TempDir;

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A small library: French for both audiences (one content of each alone,
// one shared, one that no audience claims) and English for Muslims. Authors
// and a topic category are shared across languages; every content has an
// attachment and a picture in its folders; one row names a file outside the
// storage folder, and one folder holds a link to a file outside it.
struct Library {
  TempDir dir;
  fs::path storage = dir.path() / "storage";
  fs::path outside = dir.path() / "outside";
  std::int64_t fr = 0, en = 0;
  std::int64_t muslimRoot = 0, nonMuslimRoot = 0, topic = 0, frOnlyTopic = 0;
  std::int64_t sharedAuthor = 0, frAuthor = 0;
  // By name: m1, m2 (French, Muslims), s1 (French, both), n1 (French,
  // non-Muslims), o1 (French, no audience), e1 (English, Muslims).
  std::map<std::string, std::int64_t> contents;

  Library() { build(); }

  void build() {
    fixture::writeAssetDatabase(dbPath());
    Database db = Database::openExisting(dbPath());
    fr = fixture::addLanguage(db, "fr", "French");
    en = fixture::addLanguage(db, "en", "English");
    const std::int64_t type = fixture::addContentType(db, "book");
    muslimRoot = fixture::addSubjectCategory(db, API::kMuslimCategory, "Muslims");
    nonMuslimRoot = fixture::addSubjectCategory(db, API::kNonMuslimCategory, "Non-Muslims");
    topic = fixture::addSubjectCategory(db, 5, "Prayer");
    frOnlyTopic = fixture::addSubjectCategory(db, 6, "Fasting");
    db.execute("INSERT INTO authors (name, source_id) VALUES ('Shared', 1)");
    sharedAuthor = db.lastInsertRowId();
    db.execute("INSERT INTO authors (name, source_id) VALUES ('French only', 2)");
    frAuthor = db.lastInsertRowId();

    // English first: the French contents have the largest ids.
    add(db, "e1", en, type, {muslimRoot, topic}, sharedAuthor);
    add(db, "m1", fr, type, {muslimRoot, topic, frOnlyTopic}, frAuthor);
    add(db, "m2", fr, type, {muslimRoot}, sharedAuthor);
    add(db, "s1", fr, type, {muslimRoot, nonMuslimRoot}, frAuthor);
    add(db, "n1", fr, type, {nonMuslimRoot}, std::nullopt);
    add(db, "o1", fr, type, {}, std::nullopt);

    // A row that tries to reach outside, and a link that points outside.
    writeFile(outside / "precious.txt", "keep me");
    db.execute(
        "INSERT INTO content_attachments (content_id, content_order, file) VALUES (?, 2, ?)",
        {contents["m1"], "/storage/contents/" + std::to_string(contents["m1"]) +
                             "/../../../outside/precious.txt"});
    fixture::linkUnlessUnsupported(outside, storage / "contents" / std::to_string(contents["m2"]) /
                                                "escape");

    db.execute("UPDATE languages SET muslim = 1, non_muslim = 1");
    // Indexed, so that a removal must take the titles out of the index.
    ASSERT_GT(search::SearchIndex::indexPending(db), 0);
    API::insertSyncOperation(db, "fr", fr, true);
    API::insertSyncOperation(db, "fr", fr, false);
    API::insertSyncOperation(db, "en", en, true);
    // The update that follows a finished download.
    db.execute(
        "INSERT INTO sync_operations (name, is_update, is_completed, is_paused, language_id, type)"
        " VALUES ('update', 1, 0, 0, ?, 'muslim')",
        {fr});
  }

  void add(Database& db, const std::string& name, std::int64_t language, std::int64_t type,
           std::vector<std::int64_t> categories, std::optional<std::int64_t> author) {
    const std::int64_t id = fixture::addContent(db, language, type, name);
    contents[name] = id;
    for (std::int64_t category : categories) fixture::linkCategory(db, id, category);
    if (author)
      db.execute("INSERT INTO content_authors (author_id, content_id) VALUES (?, ?)",
                 {*author, id});
    const std::string folder = std::to_string(id);
    writeFile(storage / "contents" / folder / "book.pdf", "pdf of " + name);
    writeFile(storage / "images" / folder / "cover.jpg", "jpg of " + name);
    db.execute(
        "INSERT INTO content_attachments (content_id, content_order, file) VALUES (?, 1, ?)",
        {id, "/storage/contents/" + folder + "/book.pdf"});
    db.execute("UPDATE contents SET image = ? WHERE id == ?",
               {"/storage/images/" + folder + "/cover.jpg", id});
  }

  std::string dbPath() const { return dir.file("vexalo_desktop.db"); }
  Database open() const { return Database::openExisting(dbPath()); }

  bool hasFolders(const std::string& name) const {
    const std::string folder = std::to_string(contents.at(name));
    return fs::exists(storage / "contents" / folder / "book.pdf") &&
           fs::exists(storage / "images" / folder / "cover.jpg");
  }
  bool hasNoFolders(const std::string& name) const {
    const std::string folder = std::to_string(contents.at(name));
    return !fs::exists(storage / "contents" / folder) && !fs::exists(storage / "images" / folder);
  }
};

std::set<std::string> storedContents(Database& db) {
  std::set<std::string> names;
  for (const Row& row : db.query("SELECT name FROM contents")) names.insert(row["name"].asText());
  return names;
}

std::int64_t count(Database& db, const std::string& sql, const std::vector<Value>& params = {}) {
  return db.query("SELECT COUNT(*) AS n FROM " + sql, params).front()["n"].asInt();
}

// What a removal leaves, finished at once or after a cut and a restart.
struct Expected {
  std::set<std::string> kept;
  std::set<std::string> removed;
  bool otherAudienceListsShared;  // s1 is still in the other audience's listing
};

void expectRemoved(Library& library, Database& db, const LibraryPart& part,
                   const Expected& expected) {
  EXPECT_EQ(storedContents(db), expected.kept);
  for (const std::string& name : expected.kept) EXPECT_TRUE(library.hasFolders(name)) << name;
  for (const std::string& name : expected.removed) EXPECT_TRUE(library.hasNoFolders(name)) << name;

  // Nothing points at a removed content any more.
  for (const char* table : {"content_categories", "content_attachments", "content_authors",
                            "search_texts"}) {
    EXPECT_EQ(count(db, std::string(table) +
                            " WHERE content_id NOT IN (SELECT id FROM contents)"),
              0)
        << table;
  }
  // The full-text index forgot the removed titles.
  for (const std::string& name : expected.removed)
    EXPECT_EQ(count(db, "search_words WHERE search_words MATCH ?", {"\"" + name + "\""}), 0)
        << name;
  // The removed audience's listing is empty; the other keeps what it had.
  const ContentTypes own = part.muslim ? ContentTypes::muslim : ContentTypes::nonMuslim;
  const ContentTypes other = part.muslim ? ContentTypes::nonMuslim : ContentTypes::muslim;
  EXPECT_TRUE(API::getContents(db, own, part.languageId, 1, "").data.empty());
  bool sharedListed = false;
  for (const Row& row : API::getContents(db, other, part.languageId, 1, "").data)
    sharedListed = sharedListed || row["name"] == Value("s1");
  EXPECT_EQ(sharedListed, expected.otherAudienceListsShared);

  // Unused authors and categories went; used ones stayed.
  EXPECT_EQ(count(db, "authors WHERE id NOT IN (SELECT author_id FROM content_authors)"), 0);
  EXPECT_EQ(count(db, "subject_categories WHERE id NOT IN"
                      " (SELECT subject_category_id FROM content_categories)"),
            0);
  EXPECT_EQ(count(db, "authors WHERE id == ?", {library.sharedAuthor}), 1);
  EXPECT_EQ(count(db, "subject_categories WHERE id == ?", {library.topic}), 1);

  // Its operations went, the language leaves that audience's section, and
  // the rest is as it was.
  const char* type = part.muslim ? "muslim" : "non-muslim";
  EXPECT_EQ(count(db, "sync_operations WHERE language_id == ? AND type == ?",
                  {part.languageId, type}),
            0);
  EXPECT_EQ(count(db, "sync_operations"), part.muslim ? 2 : 3);
  const Row language = db.query("SELECT muslim, non_muslim FROM languages WHERE id == ?",
                                {part.languageId})
                           .front();
  EXPECT_EQ(language[part.muslim ? "muslim" : "non_muslim"], Value(0));
  EXPECT_EQ(language[part.muslim ? "non_muslim" : "muslim"], Value(1));

  // Nothing outside the storage folder was touched.
  EXPECT_EQ(fixture::readFile(library.outside / "precious.txt"), "keep me");
  EXPECT_FALSE(LibraryRemoval::hasPending(db));
}

struct RemovalCase {
  const char* name;
  bool muslim;
  bool otherAudienceKept;
  Expected expected;
};

const RemovalCase kRemovals[] = {
    // The shared content stays for the non-Muslims, as does the content
    // that no audience claims (it may be theirs).
    {"muslims, non-muslims kept", true, true, {{"e1", "s1", "n1", "o1"}, {"m1", "m2"}, true}},
    // Nobody keeps the shared content or the unclaimed one.
    {"muslims alone", true, false, {{"e1", "n1"}, {"m1", "m2", "s1", "o1"}, false}},
    {"non-muslims, muslims kept", false, true, {{"e1", "m1", "m2", "s1", "o1"}, {"n1"}, true}},
};

TEST(LibraryRemoval, RemovesOneAudienceOfALanguageAndWhatOnlyItUsed) {
  for (const RemovalCase& c : kRemovals) {
    SCOPED_TRACE(c.name);
    Library library;
    Database db = library.open();
    const LibraryPart part{library.fr, c.muslim};
    if (!c.otherAudienceKept)
      db.execute("DELETE FROM sync_operations WHERE language_id == ? AND type == ?",
                 {library.fr, c.muslim ? "non-muslim" : "muslim"});
    std::vector<std::int64_t> progress;
    LibraryRemoval removal(db, library.storage.string(),
                           {[&](std::int64_t done, std::int64_t) { progress.push_back(done); }, {}});
    const LibraryRemoval::Outcome outcome = removal.remove(part);
    EXPECT_EQ(outcome.contentsRemoved, static_cast<std::int64_t>(c.expected.removed.size()));
    EXPECT_EQ(outcome.foldersLeft, 0);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), static_cast<std::int64_t>(c.expected.removed.size()));
    if (!c.otherAudienceKept) {
      // The fixture's expectations count the other audience's operations.
      API::insertSyncOperation(db, "fr", library.fr, !c.muslim);
    }
    expectRemoved(library, db, part, c.expected);
  }
}

TEST(LibraryRemoval, TheLanguageCanBeDownloadedAgainAsNew) {
  Library library;
  Database db = library.open();
  LibraryRemoval(db, library.storage.string()).remove({library.fr, true});
  const std::int64_t id = API::insertSyncOperation(db, "fr", library.fr, true);
  const Rows operation = db.query("SELECT * FROM sync_operations WHERE id == ?", {id});
  ASSERT_EQ(operation.size(), 1u);
  EXPECT_TRUE(operation.front()["last_content_id"].isNull());
  const Rows languages = API::getSyncLanguages(db, "French");
  ASSERT_EQ(languages.size(), 1u);
  EXPECT_EQ(languages.front()["muslim_sync"], Value(1));
}

#ifndef _WIN32

// Runs the removal in a child process that dies the moment it reaches
// `step` (the `nth` time), as a kill would: no destructor, no rollback.
void removeAndDieAt(const Library& library, const LibraryPart& part, LibraryRemoval::Step step,
                    int nth) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Database db = library.open();
    int reached = 0;
    LibraryRemoval removal(db, library.storage.string(),
                           {{}, [&](LibraryRemoval::Step at) {
                              if (at == step && ++reached == nth) _exit(9);
                            }});
    removal.remove(part);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 9) << "the removal did not reach its step";
}

struct Cut {
  const char* name;
  LibraryRemoval::Step step;
  int nth;
};

const Cut kCuts[] = {
    {"after the wish, before any row", LibraryRemoval::Step::wishRecorded, 1},
    {"rows removed, no folder yet", LibraryRemoval::Step::rowsRemoved, 1},
    {"folders half removed", LibraryRemoval::Step::folderRemoved, 1},
};

TEST(LibraryRemoval, ARemovalCutByAKillFinishesAtTheNextStart) {
  const Expected expected{{"e1", "s1", "n1", "o1"}, {"m1", "m2"}, true};
  for (const Cut& cut : kCuts) {
    SCOPED_TRACE(cut.name);
    Library library;
    const LibraryPart part{library.fr, true};
    removeAndDieAt(library, part, cut.step, cut.nth);
    Database db = library.open();
    ASSERT_TRUE(LibraryRemoval::hasPending(db));
    // Until the folders are gone, their ids are not given to new contents.
    EXPECT_GT(DBHelpers::getMaxId(db, DBHelpers::Table::contents), library.contents["m2"]);
    if (cut.step == LibraryRemoval::Step::folderRemoved) {
      // One folder went before the kill, the other is still there.
      EXPECT_NE(library.hasNoFolders("m1"), library.hasNoFolders("m2"));
    }
    // The next start, before anything else, without a server.
    const std::string savedServer = Config::serverBase();
    Config::setServerBase("http://127.0.0.1:1");
    SynchronizerOptions options;
    options.workingDirectory = library.dir.path().string();
    {
      Synchronizer engine(options);
      engine.startupSync();
    }
    Config::setServerBase(savedServer);
    const auto log = fixture::logMessages(library.dir.file("log.txt"));
    EXPECT_EQ(fixture::countMessages(log, "Removal finished: "), 1);
    expectRemoved(library, db, part, expected);
  }
}

#endif

}  // namespace
}  // namespace vexalo
