// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vexalo {

// One value of a result column or a statement parameter: NULL, an integer, a
// real, or a text (blobs are carried as text bytes; the system stores none).
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : data_(static_cast<std::int64_t>(v)) {}
  Value(long v) : data_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : data_(static_cast<std::int64_t>(v)) {}
  Value(double v) : data_(v) {}
  Value(bool v) : data_(static_cast<std::int64_t>(v ? 1 : 0)) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(const char* v) : data_(std::string(v)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
  bool isInt() const { return std::holds_alternative<std::int64_t>(data_); }
  bool isReal() const { return std::holds_alternative<double>(data_); }
  bool isText() const { return std::holds_alternative<std::string>(data_); }

  std::int64_t asInt() const { return std::get<std::int64_t>(data_); }
  double asReal() const { return std::get<double>(data_); }
  const std::string& asText() const { return std::get<std::string>(data_); }

  // The integer this value stands for: an integer as it is, a real without a
  // fraction, or a text holding a whole decimal number. Empty otherwise.
  std::optional<std::int64_t> toInt() const;

  // Decimal or literal text of the value; "null" for NULL.
  std::string toString() const;

  bool operator==(const Value& other) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> data_;
};

// A result row: column names to values, in the order of the result columns.
// When a query names two result columns alike, the row keeps the last value.
class Row {
 public:
  void set(const std::string& name, Value value);
  // The value of a column; NULL when the row has no such column.
  const Value& operator[](const std::string& name) const;
  bool contains(const std::string& name) const;
  const std::vector<std::pair<std::string, Value>>& columns() const { return columns_; }
  std::size_t size() const { return columns_.size(); }
  bool operator==(const Row& other) const = default;

 private:
  std::vector<std::pair<std::string, Value>> columns_;
};

using Rows = std::vector<Row>;

}  // namespace vexalo
