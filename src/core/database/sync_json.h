// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the engine's parts share for reading the server's answers: values
// taken as they arrived, fields required or optional, and a few small
// lookups. Used by the synchronizer_*.cpp files only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "database/database.h"
#include "database/synchronizer.h"

namespace vexalo::sync {

// A value from the server, as it arrived (number or text). Throws for a
// number beyond 64 bits and for a list or an object.
Value fromJson(const nlohmann::json& value);
// Page numbers run from 1 to 2^31.
constexpr std::uint64_t kLastPageNumber = std::uint64_t{1} << 31;
// A page number, none when `value` is not a whole number from 1 to
// kLastPageNumber.
std::optional<std::int64_t> pageNumber(const nlohmann::json& value);
// The member `key` of an object (null when absent); throws when `object` is
// not an object.
const nlohmann::json& field(const nlohmann::json& object, const char* key);
std::string requiredText(const nlohmann::json& object, const char* key);
Value requiredInteger(const nlohmann::json& object, const char* key);
Value optionalInteger(const nlohmann::json& object, const char* key);
// An id: an integer of 0 or more, or null; throws for anything else.
Value optionalId(const nlohmann::json& object, const char* key);
// An id that some servers send as text: kept as it arrived, but a number
// must be one of 0 or more.
Value idAsSent(const nlohmann::json& object, const char* key);
// The text form of a value (a list or an object as JSON), NULL when absent.
Value textOrNull(const nlohmann::json& object, const char* key);
// The id of the first row of a query; throws naming `what` when there is none.
Value firstId(Database& db, const std::string& sql, const std::vector<Value>& params,
              const char* what);
// "Synchronized", "paused" or "null", as the log says it.
std::string pageResultText(PageResult result);
// How many contents a run's listing holds, as its first page's `meta` tells
// it: `total` when it is a whole number of 0 or more; otherwise `last_page`
// (a whole number from 1) times the page's size (`per_page` when it is a
// whole number from 1, else the number of contents on this page, which is
// exact when this page is the last); -1 when it tells neither.
std::int64_t listedTotal(const nlohmann::json& page);
// An answer with a "data" list.
bool hasJsonData(const std::optional<nlohmann::json>& body);

}  // namespace vexalo::sync
