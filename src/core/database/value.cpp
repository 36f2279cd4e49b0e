// SPDX-License-Identifier: GPL-3.0-or-later
#include "database/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vexalo {

// Converts database values to integers or text, and finds a row's columns by walking a list from
// the front. A value with no exact integer gives an empty result, not a rounded one.
std::optional<std::int64_t> Value::toInt() const {
  if (isInt()) return asInt();
  if (isReal()) {
    double d = asReal();
    // The bound stays below 2^63 (about 9.22e18), beyond which the cast is undefined: 3.0 gives 3,
    // 3.5 gives nothing.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.2e18)
      return static_cast<std::int64_t>(d);
    return std::nullopt;
  }
  if (isText()) {
    const std::string& s = asText();
    std::int64_t out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12" gives 12, while "12a" and " 12" give nothing.
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
  }
  return std::nullopt;
}

std::string Value::toString() const {
  if (isNull()) return "null";
  if (isInt()) return std::to_string(asInt());
  if (isText()) return asText();
  double d = asReal();
  if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15) {
    // Whole reals print like "3.0", as a JSON reader of the server data would.
    return std::to_string(static_cast<std::int64_t>(d)) + ".0";
  }
  // The shortest text that reads back to the same number (17 digits always do).
  char text[32];
  // 0.5 stops at one digit; NaN equals nothing, so it runs through all 17.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, d);
    if (std::strtod(text, nullptr) == d) break;
  }
  return text;
}

void Row::set(const std::string& name, Value value) {
  for (auto& column : columns_) {
    if (column.first == name) {
      column.second = std::move(value);
      return;
    }
  }
  columns_.emplace_back(name, std::move(value));
}

const Value& Row::operator[](const std::string& name) const {
  // Static, so the returned reference outlives the call.
  static const Value kNull;
  for (const auto& column : columns_)
    if (column.first == name) return column.second;
  return kNull;
}

bool Row::contains(const std::string& name) const {
  for (const auto& column : columns_)
    if (column.first == name) return true;
  return false;
}

}  // namespace vexalo
