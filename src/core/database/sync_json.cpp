// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/sync_json.h"

#include <limits>
#include <stdexcept>

namespace vexalo::sync {

using nlohmann::json;

Value fromJson(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return Value();
    case json::value_t::boolean:
      return Value(value.get<bool>());
    case json::value_t::number_integer:
      return Value(static_cast<long long>(value.get<std::int64_t>()));
    case json::value_t::number_unsigned: {
      // Above the largest 64-bit signed number no column can hold it: taken
      // as it is, it would wrap around to a negative one.
      const std::uint64_t number = value.get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
        throw std::runtime_error("number " + std::to_string(number) + " is out of range");
      return Value(static_cast<long long>(number));
    }
    case json::value_t::number_float:
      return Value(value.get<double>());
    case json::value_t::string:
      return Value(value.get<std::string>());
    default:
      // A list or an object where a single value belongs: not turned into
      // text, which would walk all of whatever the server nested there.
      throw std::runtime_error("a list or an object where a single value belongs");
  }
}

std::optional<std::int64_t> pageNumber(const json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // Above 2^63 - 1 it would read as a negative number.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > kLastPageNumber) return std::nullopt;
  const std::int64_t number = value.get<std::int64_t>();
  if (number < 1 || number > static_cast<std::int64_t>(kLastPageNumber)) return std::nullopt;
  return number;
}

const json& field(const json& object, const char* key) {
  static const json kNull;
  if (!object.is_object()) throw std::runtime_error("expected an object");
  auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::string requiredText(const json& object, const char* key) {
  const json& value = field(object, key);
  if (!value.is_string()) throw std::runtime_error(std::string(key) + " is not a text");
  return value.get<std::string>();
}

Value requiredInteger(const json& object, const char* key) {
  const json& value = field(object, key);
  if (!value.is_number_integer()) throw std::runtime_error(std::string(key) + " is not an integer");
  return fromJson(value);
}

Value optionalInteger(const json& object, const char* key) {
  const json& value = field(object, key);
  if (value.is_null()) return Value();
  if (!value.is_number_integer()) throw std::runtime_error(std::string(key) + " is not an integer");
  return fromJson(value);
}

Value optionalId(const json& object, const char* key) {
  const Value id = optionalInteger(object, key);
  if (!id.isNull() && id.asInt() < 0) throw std::runtime_error(std::string(key) + " is negative");
  return id;
}

Value idAsSent(const json& object, const char* key) {
  const json& value = field(object, key);
  if (value.is_number_integer()) return optionalId(object, key);
  return fromJson(value);
}

Value textOrNull(const json& object, const char* key) {
  const json& value = field(object, key);
  if (value.is_null()) return Value();
  // Values of any kind are stored as their text, lists and objects as JSON:
  // the walk is as deep as the answer, which the reader held to 64 levels.
  if (value.is_structured()) return Value(value.dump());
  return Value(fromJson(value).toString());
}

Value firstId(Database& db, const std::string& sql, const std::vector<Value>& params,
              const char* what) {
  Rows rows = db.query(sql, params);
  if (rows.empty()) throw std::runtime_error(std::string("no ") + what);
  return rows.front()["id"];
}

std::string pageResultText(PageResult result) {
  switch (result) {
    case PageResult::synchronized:
      return "Synchronized";
    case PageResult::paused:
      return "paused";
    default:
      return "null";
  }
}

std::int64_t listedTotal(const nlohmann::json& page) {
  if (!page.is_object()) return -1;
  const auto meta = page.find("meta");
  if (meta == page.end() || !meta->is_object()) return -1;
  // Only whole numbers are read: a total sent as text, as a fraction or as
  // a negative number says nothing the engine can trust.
  const auto whole = [&](const char* key, std::int64_t least) -> std::optional<std::int64_t> {
    const auto found = meta->find(key);
    if (found == meta->end()) return std::nullopt;
    if (found->is_number_unsigned()) {
      const auto value = found->get<std::uint64_t>();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
      return static_cast<std::int64_t>(value) >= least
                 ? std::optional(static_cast<std::int64_t>(value))
                 : std::nullopt;
    }
    if (found->is_number_integer()) {
      const auto value = found->get<std::int64_t>();
      return value >= least ? std::optional(value) : std::nullopt;
    }
    return std::nullopt;
  };
  if (const auto total = whole("total", 0)) return *total;
  const auto lastPage = whole("last_page", 1);
  if (!lastPage) return -1;
  const auto data = page.find("data");
  const std::int64_t onThisPage =
      data != page.end() && data->is_array() ? static_cast<std::int64_t>(data->size()) : 0;
  // A list of one page holds what this page holds.
  if (*lastPage == 1) return onThisPage;
  const std::int64_t size = whole("per_page", 1).value_or(onThisPage);
  if (size <= 0 || *lastPage > std::numeric_limits<std::int64_t>::max() / size) return -1;
  return *lastPage * size;
}

bool hasJsonData(const std::optional<json>& body) {
  return body && body->is_object() && body->contains("data") && (*body)["data"].is_array();
}

}  // namespace vexalo::sync
