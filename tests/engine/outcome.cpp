// SPDX-License-Identifier: GPL-3.0-or-later
#include "outcome.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace vexalo::fixture {

namespace fs = std::filesystem;

namespace {

// Folds the file's bytes into a 64-bit value whose multiplications wrap on overflow, and returns
// it in decimal. A file that cannot be opened gives the same result as an empty one: the start
// value.
std::string hashOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint64_t hash = 14695981039346656037ull;
  char buffer[65536];
  // The last read usually fails for want of a full buffer but still delivers bytes, so gcount is
  // checked too. For 70000 bytes, the first read fills 65536, the second fails with 4464 left to
  // hash, and the third gets 0 and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed and
      // change the upper bits as well.
      hash ^= static_cast<unsigned char>(buffer[i]);
      hash *= 1099511628211ull;
    }
  }
  return std::to_string(hash);
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcome.
void PrintTo(const Outcome& o, std::ostream* out) {
  const auto list = [out](const char* name, const std::vector<std::string>& items) {
    *out << "\n  " << name << ":";
    for (const std::string& item : items) *out << " [" << item << "]";
  };
  list("contents", o.contents);
  list("attachments", o.attachments);
  list("categories", o.categories);
  list("authors", o.authors);
  list("files", o.files);
  list("search texts", o.searchTexts);
}

Outcome outcomeOf(Database& db, const fs::path& storage) {
  Outcome o;
  for (const Row& r : db.query("SELECT source_content_id, name, image IS NOT NULL AS has_image FROM contents ORDER BY source_content_id"))
    o.contents.push_back(r["source_content_id"].toString() + " " + r["name"].toString() + " " + r["has_image"].toString());
  // Each line reads "source url flag", flag being 1 when a file is stored. The library share tests
  // cut the address out between the first and last space, so the format must keep both.
  for (const Row& r : db.query("SELECT c.source_content_id AS s, a.url, a.file IS NOT NULL AS f FROM content_attachments a JOIN contents c ON c.id == a.content_id ORDER BY s, a.url"))
    o.attachments.push_back(r["s"].toString() + " " + r["url"].toString() + " " + r["f"].toString());
  // DISTINCT hides a link stored twice, here and for authors; contents and attachments have no
  // DISTINCT, so a doubled row there shows as a difference.
  for (const Row& r : db.query("SELECT DISTINCT c.source_content_id AS s, sc.source_id AS k FROM content_categories cc JOIN contents c ON c.id == cc.content_id JOIN subject_categories sc ON sc.id == cc.subject_category_id ORDER BY s, k"))
    o.categories.push_back(r["s"].toString() + " " + r["k"].toString());
  for (const Row& r : db.query("SELECT DISTINCT c.source_content_id AS s, au.source_id AS k FROM content_authors ca JOIN contents c ON c.id == ca.content_id JOIN authors au ON au.id == ca.author_id ORDER BY s, k"))
    o.authors.push_back(r["s"].toString() + " " + r["k"].toString());
  // A content's folder is named by its local id: the file is listed under
  // the content's server id.
  std::map<std::string, std::string> sourceOf;
  for (const Row& r : db.query("SELECT id, source_content_id FROM contents"))
    sourceOf[r["id"].toString()] = r["source_content_id"].toString();
  // Throws if the storage folder does not exist. Directories are skipped, so an empty one leaves
  // no trace.
  for (const auto& entry : fs::recursive_directory_iterator(storage)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), storage);
    std::string owner = relative.parent_path().string();
    // With local id 12 standing for server id 7, contents/12/a.pdf is owned by "contents of 7". A
    // file at another depth keeps its relative folder as owner.
    if (const auto parts = std::distance(relative.begin(), relative.end()); parts == 3) {
      const std::string id = relative.begin()->string() == "images" || relative.begin()->string() == "contents"
                                 ? std::next(relative.begin())->string()
                                 : "";
      // A file whose content row is gone is still listed, so leftovers make a comparison fail.
      owner = relative.begin()->string() + " of " + (sourceOf.count(id) ? sourceOf[id] : "no content (" + id + ")");
    }
    o.files.push_back(owner + ": " + entry.path().filename().string() + ":" + std::to_string(entry.file_size()) +
                      ":" + hashOf(entry.path()));
  }
  // Directory iteration has no specified order, and the local ids in the paths differ between
  // runs.
  std::sort(o.files.begin(), o.files.end());
  // What the search finds each content by, and every content once in each
  // full-text index.
  for (const Row& r : db.query("SELECT c.source_content_id AS s, t.name, t.name_ar, t.author, t.description FROM search_texts t JOIN contents c ON c.id == t.content_id ORDER BY s"))
    o.searchTexts.push_back(r["s"].toString() + " " + r["name"].toString() + " " + r["name_ar"].toString() + " " + r["author"].toString() + " " + r["description"].toString());
  for (const char* index : {"search_words", "search_descriptions", "search_trigrams"}) {
    // The index holds exactly the rows of the texts (it fails otherwise).
    bool consistent = true;
    // A failed check becomes a line of the outcome instead of ending the collection, so the
    // comparison shows which index is damaged.
    try {
      db.execute(std::string("INSERT INTO ") + index + " (" + index + ") VALUES ('integrity-check')");
    } catch (const DatabaseError&) {
      consistent = false;
    }
    o.searchTexts.push_back(std::string(index) + (consistent ? " consistent" : " damaged"));
  }
  return o;
}

}  // namespace vexalo::fixture
