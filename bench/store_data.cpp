// SPDX-License-Identifier: GPL-3.0-or-later
#include "store_data.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "database/asset_database.h"
#include "database/schema_version.h"
#include "search/search_index.h"
#include "search/text_folding.h"

namespace vexalo::bench {

namespace fs = std::filesystem;

namespace {

// Bump when the generated rows change, so cached databases are rebuilt.
constexpr int kGeneratorVersion = 3;

// Both go into source_id, on the category rows with ids 1 and 2. The topical rows take 100 to 129
// there, so the values don't collide.
constexpr std::int64_t kMuslimCategorySourceId = 769;
constexpr std::int64_t kNonMuslimCategorySourceId = 768;
constexpr int kTopicCategories = 30;
constexpr int kAuthors = 50'000;

// Content names are built from these syllables, so each two-letter search
// text appears in a fair share of names, never in all of them.
constexpr std::array<std::string_view, 30> kSyllables{
    "ka", "ri", "mo", "sa", "tel", "an", "dor", "vi", "lu", "nem", "pa", "zo", "qui", "ber", "ho",
    "fa", "gen", "is", "ul", "wy", "ex", "co", "ta", "li", "ne", "ro", "mi", "ja", "ok", "ud"};
constexpr std::array<std::string_view, 28> kArabicLetters{
    "ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر", "ز", "س", "ش", "ص",
    "ض", "ط", "ظ", "ع", "غ", "ف", "ق", "ك", "ل", "م", "ن", "ه", "و", "ي"};

constexpr std::array<std::string_view, 3> kAlefForms{"أ", "إ", "آ"};
// Fatha, damma, kasra, sukun, shadda with fatha.
constexpr std::array<std::string_view, 5> kHarakat{"\u064E", "\u064F", "\u0650", "\u0652",
                                                   "\u0651\u064E"};
// The accented forms are strings because each takes two bytes in UTF-8, so putting one in
// lengthens the syllable.
struct Accent {
  char plain;
  std::array<std::string_view, 2> accented;
};
constexpr std::array<Accent, 5> kAccents{{{'a', {"à", "â"}},
                                          {'e', {"é", "è"}},
                                          {'i', {"î", "ï"}},
                                          {'o', {"ô", "ö"}},
                                          {'u', {"ü", "û"}}}};

// A type with a single format lists it twice, so the extension draw in insertContents needs no
// special case.
struct ContentType {
  std::string_view key;
  std::string_view name;
  int weight;  // out of 100
  std::array<std::string_view, 2> extensions;
};
// The position sets the id: entry i becomes content_types row i + 1, and contents refer to it by
// that number. The weights have to add up to 100, or drawContentType gives the leftover rolls to
// the first entry.
constexpr std::array<ContentType, 5> kContentTypes{{
    {"articles", "Articles", 40, {"PDF", "DOCX"}},
    {"books", "Books", 25, {"PDF", "DOC"}},
    {"audios", "Audios", 15, {"MP3", "MP3"}},
    {"videos", "Videos", 15, {"MP4", "MP4"}},
    {"apps", "Apps", 5, {"APK", "APK"}},
}};

// FNV-1a: stable across compilers and runs, unlike std::hash.
class Fingerprint {
 public:
  // Returns itself so calls can be chained. The order of the calls is part of the result.
  Fingerprint& add(std::string_view text) {
    // Unsigned, so that bytes from 0x80 up are not sign-extended into the upper bits of the hash.
    for (unsigned char c : text) {
      hash_ ^= c;
      hash_ *= 0x100000001b3ULL;
    }
    // A separator, so that ("ab", "c") and ("a", "bc") differ.
    hash_ ^= 0xff;
    hash_ *= 0x100000001b3ULL;
    return *this;
  }
  // Hashed as decimal text, so the number 7 and the text "7" count the same.
  Fingerprint& add(std::int64_t number) { return add(std::to_string(number)); }
  std::string hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// Deterministic draws that do not depend on the standard library's
// distributions, so a given seed gives the same store everywhere.
class Draw {
 public:
  // Each draw advances the one engine, so adding, dropping or reordering a draw changes what is
  // generated after it. Raise kGeneratorVersion with such a change.
  explicit Draw(std::uint64_t seed) : engine_(seed) {}
  // In [0, n).
  std::uint64_t below(std::uint64_t n) { return engine_() % n; }
  // In [low, high].
  std::int64_t between(std::int64_t low, std::int64_t high) {
    // The + 1 makes high reachable: between(1, 3) is 1 + below(3), so 1, 2 or 3. low must not
    // exceed high; a range of size 0 would make below divide by zero.
    return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low + 1)));
  }
  // below(100) gives 0 to 99, so percent(15) holds for 0 to 14. It costs one draw whatever p is.
  bool percent(int p) { return below(100) < static_cast<std::uint64_t>(p); }

  std::string latinWord() {
    std::string word;
    const auto syllables = between(2, 3);
    for (int i = 0; i < syllables; ++i) {
      std::string syllable(kSyllables[below(kSyllables.size())]);
      // Some vowels carry an accent, as in French or German titles, so that
      // a search typed without accents has to fold them away.
      for (const auto& [plain, accented] : kAccents) {
        // Vowels are tried in the order of kAccents, and a chance is drawn only for one that is
        // present: "qui" gets a draw for its i, then one for its u if the first fails.
        const std::size_t at = syllable.find(plain);
        if (at != std::string::npos && percent(15)) {
          syllable.replace(at, 1, accented[below(accented.size())]);
          // At most one accent per syllable.
          break;
        }
      }
      word += syllable;
    }
    return word;
  }
  std::string latinWords(int low, int high, bool capitalized) {
    std::string text;
    const auto count = between(low, high);
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ' ';
      std::string word = latinWord();
      // In the "C" locale toupper leaves the lead byte of an accented first letter as it is, so a
      // word such as "éxber" keeps its small initial and stays valid UTF-8.
      if (capitalized) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
      text += word;
    }
    return text;
  }
  std::string arabicWords(int low, int high) {
    std::string text;
    const auto count = between(low, high);
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ' ';
      const auto letters = between(3, 6);
      for (int j = 0; j < letters; ++j) {
        std::string_view letter = kArabicLetters[below(kArabicLetters.size())];
        // Alef with hamza or madda, as often as the plain one.
        if (letter == "ا" && percent(50)) letter = kAlefForms[below(kAlefForms.size())];
        // The letter goes in before its mark, because a combining mark belongs to the character in
        // front of it.
        text += letter;
        // Vowelled titles, as in religious texts: about half the letters
        // carry a haraka.
        if (percent(50)) text += kHarakat[below(kHarakat.size())];
      }
    }
    return text;
  }
  // Days stop at 28, so every month drawn gives a real date. The fixed-width, year-first form
  // makes text order the same as time order.
  std::string timestamp() {
    char text[32];
    std::snprintf(text, sizeof text, "2024-%02d-%02d %02d:%02d:%02d",
                  static_cast<int>(between(1, 12)), static_cast<int>(between(1, 28)),
                  static_cast<int>(between(0, 23)), static_cast<int>(between(0, 59)),
                  static_cast<int>(between(0, 59)));
    return text;
  }

 private:
  // The standard fixes this engine's output for a given seed, which the repeatable draws rest on.
  std::mt19937_64 engine_;
};

std::string languageAbbreviation(int languageId) {
  // The first two are the ones the engine looks up by name; the rest are
  // distinct two-letter codes that avoid them.
  if (languageId == 1) return "ar";
  if (languageId == 2) return "en";
  // The first letter runs from p to y, which keeps clear of "ar" and "en". Id 3 gives n = 43, so
  // 'p' + 1 and 'a' + 17: "qr". The codes repeat after 260 languages.
  const int n = languageId + 40;
  std::string abr{static_cast<char>('p' + n / 26 % 10), static_cast<char>('a' + n % 26)};
  return abr;
}

// Ids run from 1 to shape.languages without gaps, which languageOfContent and insertSyncOperations
// count on. The two audience flags start at 0 and are set at the end of insertSyncOperations.
void insertLanguages(Database& db, Draw& draw, const StoreShape& shape) {
  Statement insert(db,
                   "INSERT INTO languages (id, name_ar, name_en, abr, locale, language_order,"
                   " original_name, muslim_slang, non_muslim_slang, created_at, muslim, non_muslim)"
                   " VALUES (?, ?, ?, ?, 'ar', ?, ?, ?, ?, ?, 0, 0)");
  for (int id = 1; id <= shape.languages; ++id) {
    std::string nameEn = draw.latinWords(1, 1, true);
    // The elements of a braced list are evaluated left to right, so the draws in it happen in a
    // fixed order. Moving them into plain function arguments would lose that.
    insert.bindAll({id, draw.arabicWords(1, 2), nameEn, languageAbbreviation(id), id,
                    draw.latinWords(1, 2, true), draw.latinWords(1, 2, false),
                    draw.latinWords(2, 3, false), draw.timestamp()});
    insert.step();
    // SQLite refuses new bindings on a statement that was stepped and not reset, so each step here
    // is followed by a reset.
    insert.reset();
  }
}

// Inserts the rows that contents point to by fixed number: types from 1, priorities 1 to 3,
// categories 1 to 32 and the authors. insertContents draws these ids without looking them up, so a
// change in the numbering here has to be made there too.
void insertReferenceRows(Database& db, Draw& draw) {
  {
    Statement insert(db, "INSERT INTO content_types (id, name, key, created_at) VALUES (?, ?, ?, ?)");
    for (std::size_t i = 0; i < kContentTypes.size(); ++i) {
      insert.bindAll({static_cast<int>(i) + 1, std::string(kContentTypes[i].name),
                      std::string(kContentTypes[i].key), draw.timestamp()});
      insert.step();
      insert.reset();
    }
  }
  // insertContents draws priority_id from 1 to 3 to match these ids.
  db.execute(
      "INSERT INTO priorities (id, name, priority_order, created_at) VALUES"
      " (1, 'high', 1, '2024-01-01 00:00:00'), (2, 'medium', 2, '2024-01-01 00:00:00'),"
      " (3, 'low', 3, '2024-01-01 00:00:00')");
  db.execute("INSERT INTO site_settings (key, value) VALUES ('update_every', '7')");
  {
    // Audience categories first (ids 1 and 2), then topical ones that share
    // the link table and must be skipped by the listings.
    Statement insert(db,
                     "INSERT INTO subject_categories (id, name, source_id, language_id, locale,"
                     " created_at) VALUES (?, ?, ?, 1, 'ar', ?)");
    insert.bindAll({1, draw.arabicWords(2, 2), kMuslimCategorySourceId, draw.timestamp()});
    insert.step();
    insert.reset();
    insert.bindAll({2, draw.arabicWords(2, 3), kNonMuslimCategorySourceId, draw.timestamp()});
    insert.step();
    insert.reset();
    for (int i = 0; i < kTopicCategories; ++i) {
      // Ids 3 to 32, right after the two audience categories.
      insert.bindAll({3 + i, draw.arabicWords(1, 3), 100 + i, draw.timestamp()});
      insert.step();
      insert.reset();
    }
  }
  {
    // No id is given here, yet insertContents links authors by ids from 1 up to at most kAuthors.
    // It therefore counts on these rows being numbered from 1 in an empty table.
    Statement insert(db,
                     "INSERT INTO authors (name, locale, source_id, created_at) VALUES (?, 'ar', ?, ?)");
    for (int i = 0; i < kAuthors; ++i) {
      insert.bindAll({draw.latinWords(2, 3, true), 10'000 + i, draw.timestamp()});
      insert.step();
      insert.reset();
    }
  }
}

// Contents arrive language by language, as the queued downloads run one after
// another; the last tenth came later from update runs, spread over all
// languages.
int languageOfContent(int index, Draw& draw, const StoreShape& shape) {
  // With 1000 contents and 100 languages, 900 fall in blocks of nine: indexes 0 to 8 go to
  // language 1, 9 to 17 to language 2, and 899 to language 100. The remaining 100 are drawn at
  // random.
  const int inBlocks = shape.contents / 10 * 9;
  if (index < inBlocks) {
    // Widened before multiplying, since index times languages can exceed an int in a large store.
    return 1 + static_cast<int>(static_cast<std::int64_t>(index) * shape.languages / inBlocks);
  }
  return static_cast<int>(draw.between(1, shape.languages));
}

// Walks the weights, taking each one off the roll until the rest fits. A roll of 70 becomes 30
// after articles and 5 after books, which is below 15, so the type is audios (index 2).
int drawContentType(Draw& draw) {
  int roll = static_cast<int>(draw.below(100));
  for (std::size_t i = 0; i < kContentTypes.size(); ++i) {
    if (roll < kContentTypes[i].weight) return static_cast<int>(i);
    roll -= kContentTypes[i].weight;
  }
  // Not reached while the weights add up to 100.
  return 0;
}

// Gives the number as text, or NULL in nullPercent of the cases. A NULL uses one draw and a number
// two.
Value orderText(Draw& draw, int nullPercent) {
  if (draw.percent(nullPercent)) return nullptr;
  return std::to_string(draw.between(1, 5000));
}

// Writes each content followed by its category links, attachments and authors, through four
// statements prepared once and reused for all rows. Languages and reference rows have to be in
// place first, because their ids are assumed here.
void insertContents(Database& db, Draw& draw, const StoreShape& shape) {
  // The bound values follow the column list but skip the columns filled with a literal or NULL. A
  // column added here needs its placeholder and its value at the same position.
  Statement content(
      db,
      "INSERT INTO contents (id, name, name_ar, image, original_item, is_featured,"
      " source_content_id, source_language_id, translated_id, impression_count, rating_count,"
      " language_id, content_type_id, content_status_id, priority_id, content_source_id,"
      " age_group_id, targeted_group_id, avg_rating, version, version_info, description,"
      " description_ar, full_description, non_muslim_order, content_order, locale)"
      " VALUES (?, ?, ?, ?, 1, ?, ?, NULL, ?, ?, 0, ?, ?, NULL, ?, ?, NULL, NULL, NULL, NULL,"
      " NULL, ?, ?, ?, ?, ?, ?)");
  Statement category(db,
                     "INSERT INTO content_categories (subject_category_id, content_id, type)"
                     " VALUES (?, ?, 'Subject')");
  Statement attachment(db,
                       "INSERT INTO content_attachments (content_id, content_order, size,"
                       " extension, url, file, description, updated, created_at)"
                       " VALUES (?, ?, ?, ?, ?, ?, NULL, 0, ?)");
  Statement author(db, "INSERT INTO content_authors (author_id, content_id) VALUES (?, ?)");

  auto link = [&](int categoryId, int contentId) {
    category.bindAll({categoryId, contentId});
    category.step();
    category.reset();
  };

  for (int index = 0; index < shape.contents; ++index) {
    const int id = index + 1;
    const int languageId = languageOfContent(index, draw, shape);
    const int typeIndex = drawContentType(draw);
    const ContentType& type = kContentTypes[static_cast<std::size_t>(typeIndex)];
    // Kept in a variable because all attachments of the content share it; the contents row itself
    // does not store it.
    const std::string createdAt = draw.timestamp();
    std::string description = draw.latinWords(20, 40, false);
    // A translation of another content for some; NULL (0 in the draw) for most.
    const std::int64_t translatedId = draw.percent(60) ? 0 : draw.between(1, shape.contents);
    Value image = draw.percent(30) ? Value(nullptr)
                                   : Value("/storage/contents/" + std::to_string(id) + "/cover.jpg");
    Value nonMuslimOrder = orderText(draw, 35);
    Value contentOrder = orderText(draw, 25);
    content.bindAll({id, draw.latinWords(3, 6, true), draw.arabicWords(2, 5), image,
                     draw.percent(5) ? 1 : 0, 3'000'000 + id,
                     translatedId == 0 ? Value(nullptr) : Value(translatedId),
                     static_cast<long long>(draw.below(100'000)), languageId, typeIndex + 1,
                     static_cast<int>(draw.between(1, 3)), 5'000'000 + id, description,
                     draw.arabicWords(15, 30), description, nonMuslimOrder, contentOrder,
                     languageAbbreviation(languageId)});
    content.step();
    content.reset();

    // Audiences: Muslim only, non-Muslim only, or both; a third of the
    // contents also sit in one topical category.
    const int audience = static_cast<int>(draw.below(100));
    // With audience from 0 to 99, 0 to 44 is Muslim only, 45 to 69 both and 70 to 99 non-Muslim
    // only. The two ranges overlap and leave no gap, so each content has at least one audience.
    if (audience < 70) link(1, id);
    if (audience >= 45) link(2, id);
    // The offset of 3 keeps topical links off categories 1 and 2, so they can't add an audience by
    // accident.
    if (draw.percent(35)) link(3 + static_cast<int>(draw.below(kTopicCategories)), id);

    // At least one, because the benchmark of getContentAttachments expects exactly one row for
    // whichever content it asks for.
    const auto attachments = draw.between(1, 3);
    for (int order = 1; order <= attachments; ++order) {
      const std::string_view extension = type.extensions[draw.below(2)];
      const std::string fileName = std::to_string(order) + "." + std::string(extension);
      Value file = draw.percent(20)
                       ? Value("/storage/contents/" + std::to_string(id) + "/" + fileName)
                       : Value("");
      attachment.bindAll({id, order, static_cast<long long>(draw.between(10'000, 90'000'000)),
                          std::string(extension),
                          "https://files.example.invalid/" + std::to_string(id) + "/" + fileName,
                          file, createdAt});
      attachment.step();
      attachment.reset();
    }

    // A few prolific authors, a long tail of others.
    const auto authors = draw.percent(20) ? 2 : 1;
    for (int i = 0; i < authors; ++i) {
      const auto spread = draw.below(kAuthors);
      // Squaring an even draw crowds the results towards low ids: a spread of 25,000 gives author
      // 12,501, so half the draws land in the first quarter. Author 1 alone gets the spreads 0 to
      // 223.
      const auto authorId = 1 + static_cast<std::int64_t>(spread * spread / kAuthors);
      author.bindAll({authorId, id});
      author.step();
      author.reset();
    }
  }
}

// The downloads of most languages (both audiences, finished), their update
// runs, and a few languages still queued: a few hundred operations in all.
void insertSyncOperations(Database& db, Draw& draw, const StoreShape& shape) {
  Statement insert(db,
                   "INSERT INTO sync_operations (name, is_update, operation_start, operation_end,"
                   " is_completed, is_running, is_paused, operation_query, last_content_id,"
                   " created_at, language_id, type, update_every)"
                   " VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)");
  // With 100 languages, 1 to 80 are downloaded, 81 to 90 queued, and the last ten get no operation
  // at all.
  const int downloaded = shape.languages * 8 / 10;
  const int queued = shape.languages / 10;
  // Inserts one operation. The start time drawn first also serves as its creation time, as part of
  // its name and, for an update, as the date in its query.
  auto add = [&](int languageId, bool muslim, bool update, bool completed, bool paused) {
    const std::string start = draw.timestamp();
    const std::string abr = languageAbbreviation(languageId);
    // A finished Muslim download of language 1 gets "lang=ar&q=muslim". The non-Muslim one has no
    // q part.
    std::string query = "lang=" + abr + (muslim ? "&q=muslim" : "");
    if (update) query += "&update_date=" + start;
    insert.bindAll({"sync_operation_" + start, update ? 1 : 0, start,
                    completed ? Value(draw.timestamp()) : Value(nullptr), completed ? 1 : 0,
                    paused ? 1 : 0, query,
                    completed ? Value(draw.between(1, shape.contents)) : Value(nullptr), start,
                    languageId, muslim ? "muslim" : "non-muslim",
                    update ? Value(7) : Value(nullptr)});
    insert.step();
    insert.reset();
  };
  // These are the only completed operations, so the UPDATE at the end sets both flags for just
  // these languages.
  for (int languageId = 1; languageId <= downloaded; ++languageId) {
    add(languageId, true, false, true, false);
    add(languageId, false, false, true, false);
  }
  // Three quarters of the downloaded languages also get an update run per audience, left
  // uncompleted. For 100 languages that makes 160 downloads, 120 updates and 20 queued operations.
  for (int languageId = 1; languageId <= downloaded * 3 / 4; ++languageId) {
    add(languageId, true, true, false, false);
    add(languageId, false, true, false, false);
  }
  for (int languageId = downloaded + 1; languageId <= downloaded + queued; ++languageId) {
    add(languageId, true, false, false, languageId % 3 == 0);
    add(languageId, false, false, false, false);
  }
  // The flags mark languages whose download has started; the queued ones
  // have not run yet.
  db.execute(
      "UPDATE languages SET muslim = 1, non_muslim = 1 WHERE id IN"
      " (SELECT language_id FROM sync_operations WHERE is_completed == 1)");
}

// Tuned for one bulk load: no journal and no syncing (a crash only costs a
// regeneration), and a large page cache for the index builds.
void beginBulkLoad(Database& db) {
  // Has to run before a transaction is opened, as SQLite does not change the journal mode or
  // synchronous setting inside one. A negative cache_size counts KiB, so this is 256 MiB. Without
  // a journal a failed load can't be rolled back, which is why buildDatabase works on a temporary
  // file.
  db.executeScript(
      "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144;"
      " PRAGMA temp_store = MEMORY;");
}

// Leaves the file in WAL mode, as the shipped database is.
void endBulkLoad(Database& db) { db.executeScript("PRAGMA journal_mode = WAL;"); }

// A file that can't be opened yields an empty string, not an error.
std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

// The side files go too: SQLite could otherwise apply a leftover log to a new database of the same
// name. Removing a file that does not exist is not an error for fs::remove.
void removeDatabase(const fs::path& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::remove(fs::path(path.string() + suffix));
  }
}

// The hash file sits beside the database, as in "store-tables.db.hash". Without it the database
// counts as outdated, even if the file itself is complete.
bool isCurrent(const fs::path& database, const std::string& hash) {
  fs::path hashFile = database;
  hashFile += ".hash";
  return fs::exists(database) && fs::exists(hashFile) && readText(hashFile) == hash;
}

// Writes to a temporary name and renames, so an interrupted run never leaves
// a half-built database that the next run would take for a current one.
template <typename Build>
void buildDatabase(const fs::path& database, const std::string& hash, Build build) {
  fs::path hashFile = database;
  hashFile += ".hash";
  // The old hash goes first and the new one is written last, so a failure at any point between
  // leaves a database that isCurrent rejects.
  fs::remove(hashFile);
  removeDatabase(database);
  fs::path temporary = database;
  temporary += ".tmp";
  removeDatabase(temporary);
  // build has to close its connection before it returns. The rename moves only the main file, and
  // SQLite folds the write-ahead log into that file when the last connection closes.
  build(temporary);
  fs::rename(temporary, database);
  writeText(hashFile, hash);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bytes of the UTF-8 sequence that `lead` begins (the generated text is
// well formed).
std::size_t sequenceLength(unsigned char lead) {
  // Only meant for a lead byte: a continuation byte (0x80 to 0xBF) would be taken for the start of
  // a two-byte sequence.
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// `letters` code points of `text` from a random letter on (fewer when the
// text is shorter).
std::string pieceOf(const std::string& text, int letters, std::mt19937_64& random) {
  // Byte offsets of the code points, with the text's end added as a last entry, so that any piece
  // can be cut between two entries without splitting a character.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); i += sequenceLength(static_cast<unsigned char>(text[i])))
    starts.push_back(i);
  starts.push_back(text.size());
  const std::size_t count = starts.size() - 1;
  if (count <= static_cast<std::size_t>(letters)) return text;
  // With 10 code points and 4 letters, first is 0 to 6, and 6 reaches exactly to the end entry.
  // Harakat count as code points here. Unlike Draw, this distribution may give other values under
  // another standard library.
  const std::size_t first =
      std::uniform_int_distribution<std::size_t>(0, count - static_cast<std::size_t>(letters))(random);
  return text.substr(starts[first], starts[first + static_cast<std::size_t>(letters)] - starts[first]);
}

// Typed plainly: the marks a keyboard user leaves out.
std::string withoutMarks(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t size = sequenceLength(lead);
    const std::string letter = text.substr(i, size);
    // Harakat and shadda (U+064B-U+0652) are D9 8B-D9 92 in UTF-8.
    const bool haraka = size == 2 && lead == 0xD9 &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x8B &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x92;
    // Only these Arabic marks are dropped. Latin accents and the hamza on an alef stay.
    if (!haraka) plain += letter;
    i += size;
  }
  return plain;
}

}  // namespace

// Nearest-rank percentile on a sorted copy: for 10 values and 0.95 the rank is ceil(9.5) = 10, the
// largest. A fraction of 0 is raised to rank 1, the smallest. values must not be empty, or the
// index would wrap below zero.
double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

std::vector<SearchText> searchTextsFromTitles(Database& db, std::int64_t languageId, int letters,
                                              int count, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  // Needs a store with at least one content, as the range drawn from starts at 1.
  const std::int64_t lastId = db.query("SELECT max(id) AS n FROM contents").front()["n"].asInt();
  std::uniform_int_distribution<std::int64_t> anyId(1, lastId);
  std::vector<SearchText> texts;
  // The limit on attempts ends the loop when a language has no usable titles, so the result can
  // hold fewer than count texts.
  for (int attempts = 0; static_cast<int>(texts.size()) < count && attempts < 100 * count; ++attempts) {
    // Takes the first content at or after a random id, so gaps in the ids do no harm. A languageId
    // of 0 accepts every language. An id past the language's last content finds nothing and costs
    // one attempt.
    Rows rows = db.query(
        "SELECT name, name_ar, language_id FROM contents WHERE id >= ?"
        " AND (? == 0 OR language_id == ?) ORDER BY id LIMIT 1",
        {anyId(random), languageId, languageId});
    if (rows.empty()) continue;
    const Row& content = rows.front();
    // The number of texts accepted so far picks the form, so a skipped attempt does not shift the
    // cycle of four: Latin as written, Arabic without marks, Latin folded, Arabic as written.
    const bool arabic = texts.size() % 2 == 1;
    const Value& title = content[arabic ? "name_ar" : "name"];
    if (!title.isText()) continue;
    std::string text = pieceOf(title.asText(), letters, random);
    if (texts.size() % 4 == 1) text = withoutMarks(text);
    if (texts.size() % 4 == 2) text = search::foldForSearch(text);
    // Cutting or folding may leave nothing but spaces, which is no search, so another title is
    // tried.
    if (text.find_first_not_of(' ') == std::string::npos) continue;
    texts.push_back({text, content["language_id"].asInt()});
  }
  return texts;
}

// Each statement keeps its ';' and any comments in front of it. Text after the last complete
// statement is dropped.
std::vector<std::string> splitStatements(std::string_view script) {
  std::vector<std::string> statements;
  std::size_t start = 0;
  for (std::size_t end = script.find(';'); end != std::string_view::npos;
       end = script.find(';', end + 1)) {
    std::string candidate(script.substr(start, end + 1 - start));
    // A ';' inside a comment or a string does not end the statement.
    if (sqlite3_complete(candidate.c_str())) {
      statements.push_back(std::move(candidate));
      // Moves on only after a complete statement. Otherwise start stays put and the next candidate
      // reaches to the following ';', so a trigger body, for instance, is kept in one piece.
      start = end + 1;
    }
  }
  return statements;
}

// Skips leading blanks and comments, which splitStatements leaves attached to the statement, then
// compares its first words.
bool isCreateIndex(std::string_view statement) {
  std::size_t i = 0;
  while (i < statement.size()) {
    if (std::isspace(static_cast<unsigned char>(statement[i]))) {
      ++i;
    } else if (statement.substr(i, 2) == "--") {
      // Stops on the newline itself, which the whitespace branch then skips. A comment that runs
      // to the end of the text leaves no statement.
      i = statement.find('\n', i);
      if (i == std::string_view::npos) return false;
    } else if (statement.substr(i, 2) == "/*") {
      i = statement.find("*/", i);
      if (i == std::string_view::npos) return false;
      i += 2;
    } else {
      break;
    }
  }
  // Upper-cases the start and squeezes each run of blanks to one space, so "create  unique\nindex
  // a" compares as "CREATE UNIQUE INDEX A". 32 characters are enough, as the longer prefix tested
  // has 20.
  std::string words;
  for (; i < statement.size() && words.size() < 32; ++i) {
    const auto c = static_cast<unsigned char>(statement[i]);
    if (std::isspace(c)) {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      words += static_cast<char>(std::toupper(c));
    }
  }
  return words.starts_with("CREATE INDEX ") || words.starts_with("CREATE UNIQUE INDEX ");
}

// Whatever is not an index, triggers included, counts as a table statement. Both lists keep the
// script's order, so statements that build on earlier ones still work.
SplitSchema splitSchema(std::string_view script) {
  SplitSchema schema;
  for (std::string& statement : splitStatements(script)) {
    (isCreateIndex(statement) ? schema.indexes : schema.tables).push_back(std::move(statement));
  }
  return schema;
}

// The order of the calls matters twice: later rows use the ids of earlier ones, and all share one
// sequence of draws. A single transaction spares a commit per row.
void populateStore(Database& db, const StoreShape& shape) {
  Draw draw(20240611);
  WriteTransaction transaction(db);
  insertLanguages(db, draw, shape);
  insertReferenceRows(db, draw);
  insertContents(db, draw, shape);
  insertSyncOperations(db, draw, shape);
  transaction.commit();
}

// Returns one path per variant, in the order of variants; the benchmark pairs the two lists by
// position. Variants without index statements all get the same path.
std::vector<fs::path> prepareStores(const fs::path& dataDir,
                                    const std::vector<std::string>& tableStatements,
                                    const std::vector<StoreVariant>& variants,
                                    const StoreShape& shape) {
  fs::create_directories(dataDir);

  Fingerprint tablesPrint;
  tablesPrint.add(kGeneratorVersion).add(shape.contents).add(shape.languages);
  for (const std::string& statement : tableStatements) tablesPrint.add(statement);
  const std::string tablesHash = tablesPrint.hex();

  // The variants without extra statements share the tables-only database;
  // the others are copies of it with their indexes built on top.
  const fs::path tablesDatabase = dataDir / "store-tables.db";
  // Forces the indexed copies to be rebuilt as well. Their hashes alone would not show it when the
  // tables database was regenerated with an unchanged hash, for example after its file was
  // deleted.
  bool tablesRebuilt = false;
  if (!isCurrent(tablesDatabase, tablesHash)) {
    std::cerr << "store_bench: generating " << shape.contents << " contents in "
              << shape.languages << " languages into " << tablesDatabase << "\n";
    const auto start = std::chrono::steady_clock::now();
    buildDatabase(tablesDatabase, tablesHash, [&](const fs::path& path) {
      Database db = Database::openOrCreate(path.string());
      for (const std::string& statement : tableStatements) db.executeScript(statement);
      beginBulkLoad(db);
      populateStore(db, shape);
      endBulkLoad(db);
    });
    std::cerr << "store_bench: generated in " << secondsSince(start) << " s\n";
    tablesRebuilt = true;
  }

  std::vector<fs::path> paths;
  for (const StoreVariant& variant : variants) {
    if (variant.indexStatements.empty()) {
      paths.push_back(tablesDatabase);
      continue;
    }
    // Starts from the tables' hash, so a change in the store's size, the generator or the table
    // statements also outdates every copy.
    Fingerprint print;
    print.add(tablesHash);
    for (const std::string& statement : variant.indexStatements) print.add(statement);
    const std::string hash = print.hex();
    const fs::path database = dataDir / ("store-" + variant.label + ".db");
    if (tablesRebuilt || !isCurrent(database, hash)) {
      std::cerr << "store_bench: building the " << variant.label << " indexes into " << database
                << "\n";
      const auto start = std::chrono::steady_clock::now();
      buildDatabase(database, hash, [&](const fs::path& path) {
        // Copies the main file alone, which is complete because the connection that built it has
        // been closed.
        fs::copy_file(tablesDatabase, path, fs::copy_options::overwrite_existing);
        Database db = Database::openExisting(path.string());
        beginBulkLoad(db);
        // Run in the given order, so a "DROP INDEX" from the command line comes after the shipped
        // index it removes.
        for (const std::string& statement : variant.indexStatements) db.executeScript(statement);
        endBulkLoad(db);
      });
      std::cerr << "store_bench: built in " << secondsSince(start) << " s\n";
    }
    paths.push_back(database);
  }
  return paths;
}

std::pair<fs::path, double> prepareMigratedStore(const fs::path& store, bool again) {
  fs::path migrated = store;
  // "store-indexed.db" loses its extension and becomes "store-indexed-migrated.db" in the same
  // directory.
  migrated.replace_extension();
  migrated += "-migrated.db";
  fs::path storeHash = store;
  storeHash += ".hash";
  Fingerprint print;
  // A change to the source store, the search schema or the folding rules each gives a new hash and
  // so a new migration.
  print.add(readText(storeHash)).add(searchSchemaText()).add(search::kFoldingRulesVersion);
  const std::string hash = print.hex();
  // A cached result reports 0.0 seconds because nothing was timed. Pass again to force a rebuild
  // and get a real duration.
  if (!again && isCurrent(migrated, hash)) return {migrated, 0.0};
  double seconds = 0;
  buildDatabase(migrated, hash, [&](const fs::path& path) {
    fs::copy_file(store, path, fs::copy_options::overwrite_existing);
    Database db = Database::openExisting(path.string());
    // Started after the copy and the opening, so the time covers only the migration and the
    // filling of the search index.
    const auto start = std::chrono::steady_clock::now();
    schema::migrate(db);
    // -1 matches no tenth, so the first call always prints.
    int shownTenth = -1;
    search::SearchIndex::fill(
        db,
        [&](std::int64_t done, std::int64_t total) {
          // Multiplies before dividing, as done / total alone would be 0 until the end: 250,000 of
          // 1,000,000 gives 2. An empty store counts as finished, which avoids dividing by zero.
          const int tenth = total > 0 ? static_cast<int>(10 * done / total) : 10;
          if (tenth == shownTenth) return;
          shownTenth = tenth;
          std::cerr << "migration: " << done << " of " << total << " contents, "
                    << secondsSince(start) << " s\n";
        },
        {});
    seconds = secondsSince(start);
  });
  return {migrated, seconds};
}

}  // namespace vexalo::bench
