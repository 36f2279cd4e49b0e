// SPDX-License-Identifier: GPL-3.0-or-later
// A content's categories and authors.
#include "database/synchronizer.h"

#include <stdexcept>

#include "database/db_helpers.h"
#include "database/sync_json.h"

namespace vexalo {

using nlohmann::json;
using namespace sync;

// Links a content to the categories and author named in its JSON, creating the category or author
// rows the database does not hold yet. Both methods look a row up by source_id and, when it
// exists, add a link only where none is stored, so a repeated pass over a known category or author
// does not double it. Failures are logged here and not passed on, so the caller cannot tell them
// from success.
void Synchronizer::synchronizeCategory(const json& content, std::int64_t contentId) {
  // One transaction for all of the content's categories; the links stored
  // before a failure are kept (committed), the rest wait for the next update.
  std::optional<WriteTransaction> transaction;
  try {
    const json& categories = field(content, "categories");
    if (!categories.is_array()) return;
    transaction.emplace(*db_);
    for (const json& category : categories) {
      const Value sourceId = idAsSent(category, "source_id");
      Rows found =
          db_->query("SELECT id FROM subject_categories WHERE source_id == ? LIMIT 1", {sourceId});
      // A category already stored keeps its name and language; only a missing link is added.
      if (!found.empty()) {
        const Value categoryId = found.front()["id"];
        if (db_->query("SELECT id FROM content_categories WHERE content_id == ? AND"
                       " subject_category_id == ? LIMIT 1",
                       {contentId, categoryId})
                .empty()) {
          logString("Inserting linkage");
          db_->execute(
              "INSERT INTO content_categories (subject_category_id, content_id, type)"
              " VALUES (?, ?, 'Subject')",
              {categoryId, contentId});
        }
        continue;
      }
      // Looked up only for a category not stored yet, which is filed under Arabic whatever the
      // content's own language.
      const Value arabic = firstId(
          *db_, "SELECT id FROM languages WHERE abr == 'ar' AND locale == 'ar' LIMIT 1", {},
          "Arabic language");
      const std::int64_t linkId = DBHelpers::getMaxId(*db_, DBHelpers::Table::contentCategories);
      logString("Inserting Category");
      db_->execute(
          "INSERT INTO subject_categories (name, source_id, language_id, locale, created_at)"
          " VALUES (?, ?, ?, 'ar', ?)",
          {fromJson(field(category, "name")), sourceId, arabic, DBHelpers::getInstanceTime()});
      logString("Inserting linkage");
      // The insert above did not set the category's id, so the link finds it again by source_id
      // and locale, two values just written.
      db_->execute(
          "INSERT INTO content_categories (id, subject_category_id, content_id, type) VALUES (?,"
          " (SELECT id FROM subject_categories WHERE source_id == ? AND locale == 'ar' LIMIT 1),"
          " ?, 'Subject')",
          {linkId, sourceId, contentId});
    }
  } catch (const std::exception& e) {
    // The content goes on without its remaining categories.
    logFailure("Category handling failed", e.what());
  }
  // Empty when the failure came before the transaction was open, which leaves nothing to commit.
  if (transaction) {
    try {
      transaction->commit();
    } catch (const std::exception& e) {
      logFailure("Category handling failed", e.what());
    }
  }
}

// Takes a single author object, not a list. A new author's row and link share one commit at the
// end, so a failure between the two never reaches it, whereas categories commit what was stored
// before a failure.
void Synchronizer::synchronizeAuthors(const json& content, std::int64_t contentId) {
  try {
    const json& author = field(content, "authors");
    if (!author.is_object()) throw std::runtime_error("no author");
    const Value sourceId = idAsSent(author, "source_id");
    Rows found = db_->query("SELECT id FROM authors WHERE source_id == ? LIMIT 1", {sourceId});
    if (!found.empty()) {
      const Value authorId = found.front()["id"];
      if (db_->query("SELECT author_id FROM content_authors WHERE author_id == ? AND"
                     " content_id == ? LIMIT 1",
                     {authorId, contentId})
              .empty()) {
        db_->execute("INSERT OR REPLACE INTO content_authors (author_id, content_id) VALUES (?, ?)",
                     {authorId, contentId});
      }
      return;
    }
    WriteTransaction transaction(*db_);
    // One id serves both inserts, so the link needs no second lookup of the author.
    const std::int64_t authorId = DBHelpers::getMaxId(*db_, DBHelpers::Table::authors);
    logString("Inserting Author");
    db_->execute(
        "INSERT OR REPLACE INTO authors (id, name, locale, source_id, created_at)"
        " VALUES (?, ?, ?, ?, ?)",
        {authorId, fromJson(field(author, "name")), fromJson(field(author, "locale")), sourceId,
         DBHelpers::getInstanceTime()});
    db_->execute("INSERT OR REPLACE INTO content_authors (author_id, content_id) VALUES (?, ?)",
                 {authorId, contentId});
    transaction.commit();
  } catch (const std::exception& e) {
    logFailure("Author handling failed", e.what());
  }
}

}  // namespace vexalo
