// SPDX-License-Identifier: GPL-3.0-or-later
// The reference tables (languages, content types, priorities), refreshed from the server.
#include "database/synchronizer.h"

#include <stdexcept>

#include "api/client_api.h"
#include "database/db_helpers.h"
#include "database/sync_json.h"
#include "models/content.h"

namespace vexalo {

using nlohmann::json;
using namespace sync;

namespace {

constexpr int kLastReferenceAttempt = 11;  // attempts 0 to 11

}  // namespace

namespace {

enum ReferenceKind { kLanguages, kContentTypes, kPriorities };

}  // namespace

void Synchronizer::syncLanguages(int attempt) { refreshReference(kLanguages, attempt); }
void Synchronizer::syncContentTypes(int attempt) { refreshReference(kContentTypes, attempt); }
void Synchronizer::syncPriorities(int attempt) { refreshReference(kPriorities, attempt); }

void Synchronizer::refreshReferenceListsWhenEmpty() {
  // One attempt each: without any server this runs at every pass.
  if (db_->query("SELECT 1 FROM languages LIMIT 1").empty()) syncLanguages(kLastReferenceAttempt);
  if (db_->query("SELECT 1 FROM content_types LIMIT 1").empty())
    syncContentTypes(kLastReferenceAttempt);
  if (db_->query("SELECT 1 FROM priorities LIMIT 1").empty()) syncPriorities(kLastReferenceAttempt);
}

void Synchronizer::storeReferenceItems(const json& body, int kind) {
  const json& items = kind == kLanguages ? field(body, "data") : body;
  if (!items.is_array()) throw std::runtime_error("the answer holds no list");
  const std::string now = DBHelpers::getInstanceTime();
  // The field each kind of item is known by; an item without it says
  // nothing that could be stored or found again, and is passed over.
  const char* keyField = kind == kPriorities ? "name" : kind == kContentTypes ? "key" : "abr";
  for (const json& item : items) {
    if (!item.is_object()) continue;
    const json& key = field(item, keyField);
    if (!key.is_string() && !key.is_number()) continue;
    if (kind == kPriorities) {
      const Value name = fromJson(key);
      if (!db_->query("SELECT id FROM priorities WHERE name == ? LIMIT 1", {name}).empty())
        continue;
      logString("Inserting priority: " + name.toString());
      db_->execute("INSERT INTO priorities (name, priority_order, created_at) VALUES (?, ?, ?)",
                   {name, fromJson(field(item, "order")), now});
    } else if (kind == kContentTypes) {
      const Value typeKey = fromJson(key);
      if (!db_->query("SELECT id FROM content_types WHERE key == ? LIMIT 1", {typeKey}).empty())
        continue;
      logString("Inserting content type: " + typeKey.toString());
      db_->execute("INSERT INTO content_types (name, key, created_at) VALUES (?, ?, ?)",
                   {fromJson(field(item, "name")), typeKey, now});
    } else {
      const Value locale = fromJson(field(item, "locale"));
      const Value abr = fromJson(key);
      if (!db_->query("SELECT id FROM languages WHERE locale == ? AND abr == ? LIMIT 1",
                      {locale, abr})
               .empty())
        continue;
      logString("Inserting language: " + fromJson(field(item, "original_name")).toString());
      db_->execute(
          "INSERT INTO languages (name_ar, name_en, abr, locale, language_order, original_name,"
          " muslim_slang, non_muslim_slang, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {fromJson(field(item, "name_ar")), fromJson(field(item, "name_en")), abr, locale,
           fromJson(field(item, "language_order")), fromJson(field(item, "original_name")),
           fromJson(field(item, "muslim_slang")), fromJson(field(item, "non_muslim_slang")), now});
    }
  }
}

void Synchronizer::refreshReference(int kind, int attempt) {
  static const Reference kReferences[] = {
      {"Synching languages..", "/languages", "Languages Synchronized!"},
      {"Synching content types..", "/content-types", "Content types Synchronized!"},
      {"Synching priorities..", "/get-priorities", "Priorities Synchronized!"},
  };
  const Reference& reference = kReferences[kind];
  // Each failed attempt is followed by the next one at once, up to the last.
  for (;; ++attempt) {
    try {
      logString(reference.startLine);
      ApiResponse response = requestApi(reference.path);
      // A content server out of reach leaves the lists to the library on
      // the local network, when one is chosen: a room without a connection
      // can still fill itself from its neighbour.
      if (response.status == 0 && !stopRequested()) {
        if (const std::string neighbour = this->neighbour(); !neighbour.empty()) {
          logString("Taking the list from the library at " + neighbour);
          run_ = NeighbourRun{};
          run_.base = neighbour;
          response = requestApi(reference.path);
          run_ = NeighbourRun{};
        }
      }
      if (!response.body) throw std::runtime_error("no answer: " + response.error);
      storeReferenceItems(*response.body, kind);
      logString(reference.endLine);
      return;
    } catch (const std::exception& e) {
      if (kind == kLanguages) logString(std::string("Languages: ") + e.what());
      if (attempt >= kLastReferenceAttempt || stopRequested()) return;
      logString("Error, retrying..");
    }
  }
}

}  // namespace vexalo
