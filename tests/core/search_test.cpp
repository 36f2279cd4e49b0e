// SPDX-License-Identifier: GPL-3.0-or-later
// The searches over folded text: the listing's search, the library search
// and the texts behind them, filled by a migration that survives a cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "database/db_api.h"
#include "database/schema_version.h"
#include "search/library_search.h"
#include "search/search_index.h"
#include "search/text_folding.h"
#include "test_database.h"

using namespace vexalo;
using namespace vexalo::search;
using vexalo::fixture::TempDir;

namespace {

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    fixture::writeAssetDatabase(dir.file("vexalo_desktop.db"));
    db = std::make_unique<Database>(Database::openExisting(dir.file("vexalo_desktop.db")));
    schema::migrate(*db);
    books = fixture::addContentType(*db, "books");
    muslims = fixture::addSubjectCategory(*db, API::kMuslimCategory, "Muslims");
    nonMuslims = fixture::addSubjectCategory(*db, API::kNonMuslimCategory, "Non-Muslims");
  }

  std::int64_t language(const std::string& abr, const std::string& name, int order) {
    const std::int64_t id = fixture::addLanguage(*db, abr, name);
    db->execute("UPDATE languages SET language_order = ?, muslim = 1 WHERE id == ?", {order, id});
    return id;
  }

  std::int64_t content(std::int64_t languageId, const std::string& name,
                       const std::string& nameAr = "", const std::string& description = "",
                       const std::string& author = "") {
    const std::int64_t id =
        fixture::addContent(*db, languageId, books, name, "1", "1", nameAr);
    fixture::linkCategory(*db, id, muslims);
    if (!description.empty())
      db->execute("UPDATE contents SET description = ? WHERE id == ?", {description, id});
    if (!author.empty()) {
      db->execute("INSERT INTO authors (name, source_id) VALUES (?, ?)", {author, id});
      db->execute("INSERT INTO content_authors (author_id, content_id) VALUES (?, ?)",
                  {db->lastInsertRowId(), id});
    }
    SearchIndex::writeContent(*db, id);
    return id;
  }

  // Every row of a listing search, page after page as the listing asks.
  std::vector<std::string> listing(std::int64_t languageId, const std::string& search) {
    std::vector<std::string> names;
    for (int page = 1;; ++page) {
      ContentPage result = API::getContents(*db, ContentTypes::muslim, languageId, page, search);
      for (const Row& row : result.data) names.push_back(row["name"].asText());
      if (result.lastPage) return names;
    }
  }

  // What the library search finds once the queued texts are indexed, as the
  // engine has them after its next batch.
  std::vector<LibraryGroup> library(const std::string& query, int perGroup = 3) {
    SearchIndex::indexPending(*db);
    std::vector<LibraryGroup> groups;
    LibrarySearch::search(*db, query, perGroup, {}, [&](LibraryGroup&& group) {
      groups.push_back(std::move(group));
    });
    return groups;
  }

  static std::vector<std::string> names(const LibraryGroup& group) {
    std::vector<std::string> out;
    for (const LibraryHit& hit : group.hits) out.push_back(hit.content["name"].asText());
    return out;
  }

  TempDir dir;
  std::unique_ptr<Database> db;
  std::int64_t books = 0, muslims = 0, nonMuslims = 0;
};

}  // namespace

TEST_F(SearchTest, ListingFindsTitlesWhateverTheirMarksAndCase) {
  const std::int64_t french = language("fr", "French", 1);
  content(french, "Prière du soir", "الصَّلاة");
  content(french, "NOËL en famille", "الإسلام دين");
  content(french, "Livre simple", "كـــتاب");
  content(french, "Encyclopédie", "مُوسُوعَة");

  struct Case {
    std::string search;
    std::set<std::string> found;
  };
  const std::vector<Case> cases = {
      {"priere", {"Prière du soir"}},
      {"PRIÈRE", {"Prière du soir"}},
      {"noël", {"NOËL en famille"}},
      {"NOEL", {"NOËL en famille"}},
      {"الصلاة", {"Prière du soir"}},
      {"الصلاه", {"Prière du soir"}},
      {"الاسلام", {"NOËL en famille"}},
      {"كتاب", {"Livre simple"}},
      {"موسوعة", {"Encyclopédie"}},
      {"ENCYCLOPEDIE", {"Encyclopédie"}},
      // LIKE's wildcards act on the folded titles as on the stored ones.
      {"%", {"Prière du soir", "NOËL en famille", "Livre simple", "Encyclopédie"}},
      {"pri_re", {"Prière du soir"}},
      {"zzz", {}},
      // A lone fatha folds to nothing: only the titles that hold it.
      {"\u064E", {"Prière du soir", "Encyclopédie"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> found = listing(french, c.search);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), c.found) << c.search;
    EXPECT_EQ(found.size(), std::set<std::string>(found.begin(), found.end()).size())
        << c.search << ": a content listed twice";
  }
}

// Whatever the plain LIKE of the stored titles finds, the listing finds too,
// over titles and queries drawn from accented Latin and marked Arabic.
TEST_F(SearchTest, ListingFindsEverythingThePlainLikeFinds) {
  const std::int64_t french = language("fr", "French", 1);
  const std::vector<std::string> latin = {"a", "e", "é", "È", "o", "ô", "n", "Ñ", "ss", "ß",
                                          "i", "İ", "ı", " ", "'", "fi", "ﬁ", "K", "k"};
  const std::vector<std::string> arabic = {"ا", "أ", "إ", "آ", "ٱ", "ل", "ص", "ة", "ه", "ى",
                                           "ي", "ئ", "\u064E", "\u0651", "\u0650", "ـ", "ﻻ",
                                           "لا", " ", "٣", "3"};
  std::mt19937 random(7);
  auto draw = [&](const std::vector<std::string>& letters, int low, int high) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(low, high)(random);
    for (int i = 0; i < count; ++i)
      text += letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
    return text;
  };
  std::vector<std::pair<std::string, std::string>> titles;
  for (int i = 0; i < 150; ++i) {
    titles.emplace_back(draw(latin, 3, 12), draw(arabic, 3, 10));
    content(french, titles.back().first + "#" + std::to_string(i), titles.back().second);
  }
  std::vector<std::string> queries;
  for (int i = 0; i < 150; ++i) {
    const auto& [name, nameAr] = titles[static_cast<std::size_t>(i)];
    const std::string& from = i % 2 ? name : nameAr;
    // A piece of a title, cut at letter boundaries of the drawn pieces.
    queries.push_back(i % 3 ? from.substr(0, std::min<std::size_t>(from.size(), 4 + i % 5))
                            : draw(i % 2 ? latin : arabic, 1, 3));
  }
  for (const std::string& query : queries) {
    Rows plain = db->query(
        "SELECT name FROM contents WHERE language_id == ? AND (name LIKE ? OR name_ar LIKE ?)",
        {french, "%" + query + "%", "%" + query + "%"});
    const std::vector<std::string> found = listing(french, query);
    const std::set<std::string> foundSet(found.begin(), found.end());
    for (const Row& row : plain)
      EXPECT_TRUE(foundSet.count(row["name"].asText()))
          << "\"" << query << "\" misses " << row["name"].asText();
  }
}

TEST_F(SearchTest, LibraryGroupsByLanguageInTheLanguagesOrder) {
  const std::int64_t english = language("en", "English", 3);
  const std::int64_t arabic = language("ar", "Arabic", 1);
  const std::int64_t french = language("fr", "French", 2);
  const std::int64_t urdu = fixture::addLanguage(*db, "ur", "Urdu");  // not downloaded
  content(english, "Islam today");
  content(french, "L'islam et la science", "الإسلام والعلم");
  content(arabic, "", "الإسلام دين السلام");
  content(urdu, "Islam in Urdu");

  struct Case {
    std::string query;
    std::vector<std::int64_t> languages;
  };
  const std::vector<Case> cases = {
      {"islam", {french, english}},
      {"ISLÂM", {french, english}},
      // Either script finds the contents of any language.
      {"الاسلام", {arabic, french}},
      {"الإسلام", {arabic, french}},
      {"zzzz", {}},
      {"", {}},
      {"  !! ", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::int64_t> found;
    for (const LibraryGroup& group : library(c.query)) found.push_back(group.language["id"].asInt());
    EXPECT_EQ(found, c.languages) << c.query;
  }
}

TEST_F(SearchTest, LibraryRanksTitlesThenAuthorsThenDescriptionsWholeWordsFirst) {
  const std::int64_t french = language("fr", "French", 1);
  content(french, "Le bonsoir", "", "", "");          // a piece inside a word
  content(french, "Notes", "", "Un texte du soir", "");  // the description
  content(french, "Soirées d'été", "", "", "");       // the beginning of a word
  content(french, "Carnet", "", "", "Soir Martin");   // the author
  content(french, "Un soir d'été", "", "", "");       // a whole word

  const std::vector<LibraryGroup> groups = library("soir", 10);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(names(groups[0]), (std::vector<std::string>{"Un soir d'été", "Soirées d'été",
                                                        "Le bonsoir", "Carnet", "Notes"}));
  const std::vector<MatchField> fields = {MatchField::title, MatchField::title, MatchField::title,
                                          MatchField::author, MatchField::description};
  for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(groups[0].hits[i].field, fields[i]) << i;
  EXPECT_TRUE(groups[0].hits[0].wholeWord);
  EXPECT_FALSE(groups[0].hits[1].wholeWord);
  EXPECT_FALSE(groups[0].hasMore);

  // Several words: each must match, in any order.
  const std::vector<LibraryGroup> two = library("ete soi", 10);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(names(two[0]), (std::vector<std::string>{"Soirées d'été", "Un soir d'été"}));
}

TEST_F(SearchTest, LibraryGivesTheFirstHitsAndMoreOnRequest) {
  const std::int64_t french = language("fr", "French", 1);
  for (int i = 0; i < 30; ++i) content(french, "Prière " + std::to_string(i));

  const std::vector<LibraryGroup> groups = library("priere", 3);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].hits.size(), 3u);
  EXPECT_TRUE(groups[0].hasMore);

  struct Case {
    int limit;
    std::size_t hits;
    bool hasMore;
  };
  SearchIndex::indexPending(*db);
  for (const Case& c : std::vector<Case>{{23, 23, true}, {29, 29, true}, {30, 30, false}, {43, 30, false}}) {
    const LibraryGroup more = LibrarySearch::searchLanguage(*db, "priere", french, c.limit);
    EXPECT_EQ(more.hits.size(), c.hits) << c.limit;
    EXPECT_EQ(more.hasMore, c.hasMore) << c.limit;
    // The longer list begins with the first one.
    for (std::size_t i = 0; i < groups[0].hits.size(); ++i)
      EXPECT_EQ(more.hits[i].content["id"], groups[0].hits[i].content["id"]);
  }
}

TEST_F(SearchTest, LibraryStopsWhenANewerQueryCancelsIt) {
  for (int i = 0; i < 4; ++i) content(language("l" + std::to_string(i), "L", i), "Islam");
  SearchIndex::indexPending(*db);
  int asked = 0;
  std::vector<LibraryGroup> groups;
  LibrarySearch::search(
      *db, "islam", 3, [&] { return ++asked > 2; },
      [&](LibraryGroup&& group) { groups.push_back(std::move(group)); });
  EXPECT_EQ(groups.size(), 2u);
}

TEST_F(SearchTest, LibraryMarksTheMatchedLettersOfTheTitles) {
  const std::int64_t french = language("fr", "French", 1);
  content(french, "La prière, la Prière", "الصَّلاة في الإسلام");

  struct Case {
    std::string query;
    std::vector<std::string> name;
    std::vector<std::string> nameAr;
  };
  const std::vector<Case> cases = {
      {"priere", {"prière", "Prière"}, {}},
      {"صلاة", {}, {"صَّلاة"}},
      {"الاسلام", {}, {"الإسلام"}},
      {"اسلام", {}, {"إسلام"}},
      {"صلاة اسلام", {}, {"صَّلاة", "إسلام"}},
  };
  for (const Case& c : cases) {
    const std::vector<LibraryGroup> groups = library(c.query);
    ASSERT_EQ(groups.size(), 1u) << c.query;
    const LibraryHit& hit = groups[0].hits.at(0);
    auto pieces = [](const std::string& text, const std::vector<TextRange>& ranges) {
      std::vector<std::string> out;
      for (const TextRange& range : ranges) out.push_back(text.substr(range.begin, range.end - range.begin));
      return out;
    };
    EXPECT_EQ(pieces(hit.content["name"].asText(), hit.nameMatches), c.name) << c.query;
    EXPECT_EQ(pieces(hit.content["name_ar"].asText(), hit.nameArMatches), c.nameAr) << c.query;
  }
}

TEST_F(SearchTest, ContentsByIdsKeepTheOrderGivenAndSkipRemovedOnes) {
  const std::int64_t french = language("fr", "French", 1);
  const std::int64_t first = content(french, "First");
  const std::int64_t second = content(french, "Second");
  Rows rows = LibrarySearch::contentsByIds(*db, {second, 999, first});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["name"], Value("Second"));
  EXPECT_EQ(rows[1]["name"], Value("First"));
  EXPECT_EQ(rows[0]["content_type"], Value("books"));
  EXPECT_EQ(rows[0]["language_abr"], Value("fr"));
  EXPECT_EQ(rows[0]["subject_category_name"], Value("Muslims"));
}

// A file from before the search: its texts are folded at the start, in
// batches; a start cut midway goes on from there the next time.
TEST_F(SearchTest, FillOfAnOlderFileResumesAfterACut) {
  const std::int64_t french = language("fr", "French", 1);
  const int total = SearchIndex::kFillBatch * 2 + 500;
  {
    WriteTransaction transaction(*db);
    for (int i = 0; i < total; ++i) content(french, "Prière " + std::to_string(i));
    transaction.commit();
  }
  db->executeScript(
      "DROP TABLE search_words; DROP TABLE search_trigrams; DROP TABLE search_texts;"
      " DROP TABLE search_state; PRAGMA user_version = 1;");

  schema::migrate(*db);
  EXPECT_EQ(schema::version(*db), schema::kCurrentVersion);
  ASSERT_TRUE(SearchIndex::needsFill(*db));

  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  auto record = [&](std::int64_t done, std::int64_t all) { reports.emplace_back(done, all); };
  // Cut after the first batch.
  EXPECT_FALSE(SearchIndex::fill(*db, record, [&] { return reports.size() > 1; }));
  EXPECT_TRUE(SearchIndex::needsFill(*db));
  const auto halfway = db->query("SELECT count(*) AS n FROM search_texts").front()["n"].asInt();
  EXPECT_EQ(halfway, SearchIndex::kFillBatch);

  reports.clear();
  EXPECT_TRUE(SearchIndex::fill(*db, record, {}));
  EXPECT_FALSE(SearchIndex::needsFill(*db));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), std::make_pair(std::int64_t{0}, std::int64_t{total - SearchIndex::kFillBatch}));
  EXPECT_EQ(reports.back().first, reports.back().second);
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i].first, reports[i - 1].first);

  EXPECT_EQ(db->query("SELECT count(*) AS n FROM search_texts").front()["n"].asInt(), total);
  EXPECT_EQ(listing(french, "priere " + std::to_string(total - 1)).size(), 1u);
  EXPECT_EQ(LibrarySearch::searchLanguage(*db, "priere", french, total + 10).hits.size(),
            static_cast<std::size_t>(total));
  EXPECT_EQ(db->query("SELECT * FROM search_words WHERE search_words MATCH '\"priere\"'").size(),
            static_cast<std::size_t>(total));
  EXPECT_TRUE(db->query("SELECT 1 FROM search_pending").empty());
}

TEST_F(SearchTest, NewFoldingRulesFoldEverythingAgain) {
  const std::int64_t french = language("fr", "French", 1);
  content(french, "Prière");
  // As if folded by rules that kept accents.
  db->executeScript(
      "DELETE FROM search_texts; INSERT INTO search_texts (key, content_id, name) VALUES (1, 1, 'prière');"
      " INSERT OR REPLACE INTO search_state (key, value) VALUES ('folding_rules', 0);"
      " INSERT OR REPLACE INTO search_state (key, value) VALUES ('filled_through', -1);");
  ASSERT_TRUE(SearchIndex::needsFill(*db));
  EXPECT_TRUE(SearchIndex::fill(*db, {}, {}));
  EXPECT_FALSE(SearchIndex::needsFill(*db));
  Rows texts = db->query("SELECT name FROM search_texts");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.front()["name"], Value("priere"));
  EXPECT_EQ(library("priere").size(), 1u);
}

TEST_F(SearchTest, ARewrittenContentMovesWithItsLanguageAndKeepsOneRow) {
  const std::int64_t french = language("fr", "French", 1);
  const std::int64_t english = language("en", "English", 2);
  const std::int64_t id = content(french, "Moved");
  db->execute("UPDATE contents SET language_id = ?, name = 'Moved again' WHERE id == ?", {english, id});
  SearchIndex::writeContent(*db, id);
  EXPECT_EQ(db->query("SELECT count(*) AS n FROM search_texts").front()["n"].asInt(), 1);
  const std::vector<LibraryGroup> groups = library("moved");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].language["id"].asInt(), english);
  EXPECT_TRUE(listing(french, "moved").empty());
}

// The indexes take the queued texts in batches; whatever the order of
// writes, rewrites and batches, they end up holding each content once, as
// its latest texts say.
TEST_F(SearchTest, QueuedTextsReachTheIndexesWhateverTheOrderOfWritesAndBatches) {
  const std::int64_t french = language("fr", "French", 1);
  struct Case {
    std::string steps;  // w: write "Old", r: rewrite as "New", i: index the queue
  };
  for (const Case& c : std::vector<Case>{{"wi"}, {"wri"}, {"wiri"}, {"wirri"}, {"wrrii"}, {"wiiri"}}) {
    db->execute("DELETE FROM search_texts");
    SearchIndex::indexPending(*db);
    db->execute("DELETE FROM contents");
    db->execute("DELETE FROM content_categories");
    const std::int64_t id = fixture::addContent(*db, french, books, "Old title");
    fixture::linkCategory(*db, id, muslims);
    bool listedBeforeIndexing = false;
    for (char step : c.steps.substr(1)) {
      if (step == 'r') {
        db->execute("UPDATE contents SET name = 'New title' WHERE id == ?", {id});
        SearchIndex::writeContent(*db, id);
        // The listing reads the folded texts, queued or not.
        listedBeforeIndexing = listing(french, "new").size() == 1;
      } else {
        SearchIndex::indexPending(*db);
      }
    }
    const bool rewritten = c.steps.find('r') != std::string::npos;
    if (rewritten) EXPECT_TRUE(listedBeforeIndexing) << c.steps;
    for (const char* index : {"search_words", "search_descriptions", "search_trigrams"}) {
      EXPECT_NO_THROW(db->execute(std::string("INSERT INTO ") + index + " (" + index +
                                  ") VALUES ('integrity-check')"))
          << c.steps << " " << index;
    }
    EXPECT_EQ(library("new").size(), rewritten ? 1u : 0u) << c.steps;
    EXPECT_EQ(library("old").size(), rewritten ? 0u : 1u) << c.steps;
    EXPECT_EQ(library("titl").size(), 1u) << c.steps;
  }
}

// What a person types is text, never the index's query language, and a
// letter newer than the index's tokenizer splits words on both sides alike.
TEST_F(SearchTest, AnyTypedTextIsSearchedAsWords) {
  const std::int64_t french = language("fr", "French", 1);
  content(french, "Islam and science", "بح\u08A1سن");
  content(french, "NEAR the sea");
  struct Case {
    std::string query;
    std::size_t hits;
  };
  const std::vector<Case> cases = {
      {"islam*", 1},      {"\"islam\"", 1}, {"(islam", 1},        {"islam AND", 1},
      {"name: islam", 0}, {"NEAR(sea)", 1}, {"islam OR sea", 0}, {"بح\u08A1سن", 1},
      {"\u08A1", 0},      {"-sea", 1},      {"^islam", 1},
  };
  for (const Case& c : cases) {
    std::size_t hits = 0;
    EXPECT_NO_THROW({
      for (const LibraryGroup& group : library(c.query)) hits += group.hits.size();
    }) << c.query;
    EXPECT_EQ(hits, c.hits) << c.query;
  }
}

// The engine writes texts in batches after the contents: a batch that never
// got written (a crash, a kill) leaves a mark that makes the next start read
// the contents after it again; a written batch clears it.
TEST_F(SearchTest, ABatchNeverWrittenIsReadAgainAtTheNextStart) {
  const std::int64_t french = language("fr", "French", 1);
  content(french, "Before the batch");
  ASSERT_TRUE(SearchIndex::fill(*db, {}, {}));
  ASSERT_FALSE(SearchIndex::needsFill(*db));

  struct Case {
    bool batchWritten;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    EXPECT_TRUE(SearchIndex::holdTexts(*db));
    // A second hold while one is set changes nothing.
    EXPECT_FALSE(SearchIndex::holdTexts(*db));
    const std::string name = c.batchWritten ? "Written in a batch" : "Lost with its batch";
    const std::int64_t id = fixture::addContent(*db, french, books, name);
    db->execute("DELETE FROM search_texts WHERE content_id == ?", {id});  // not written yet
    if (c.batchWritten) SearchIndex::writeContents(*db, {id}, true);
    EXPECT_EQ(SearchIndex::needsFill(*db), !c.batchWritten) << name;
    if (!c.batchWritten) EXPECT_TRUE(SearchIndex::fill(*db, {}, {}));
    EXPECT_FALSE(SearchIndex::needsFill(*db)) << name;
    EXPECT_EQ(library(name).size(), 1u) << name;
  }
  EXPECT_EQ(library("before").size(), 1u);
}
