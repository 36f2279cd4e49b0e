// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/query.h"

#include <cctype>

#include <chrono>
#include <cstdio>
#include <limits>

namespace vexalo::server {

namespace {

// Turns request text into values: query strings into decoded pairs, timestamps into seconds and
// back, digits into bounded integers, letters into lower case. The date and number parsers check
// the form before using the result and return nullopt on a mismatch, while query decoding accepts
// any text and copies malformed escapes through. No state is kept between calls.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string decodeQueryComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The two digits are then skipped, so decoded
      // bytes are not decoded again.
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view rawQuery) {
  std::vector<std::pair<std::string, std::string>> params;
  std::size_t start = 0;
  // A start equal to the size, as after "a=1&", is still a valid substr position and yields an
  // empty piece; the next start lies past the size and ends the loop.
  while (start <= rawQuery.size()) {
    std::size_t end = rawQuery.find('&', start);
    if (end == std::string_view::npos) end = rawQuery.size();
    const std::string_view piece = rawQuery.substr(start, end - start);
    if (!piece.empty()) {
      const std::size_t equals = piece.find('=');
      if (equals == std::string_view::npos) {
        params.emplace_back(decodeQueryComponent(piece), std::string());
      } else {
        // Splitting comes before decoding, so "%26" and "%3D" stay data instead of acting as
        // separators. Only the first "=" divides: "a=b=c" gives "a" and "b=c".
        params.emplace_back(decodeQueryComponent(piece.substr(0, equals)),
                            decodeQueryComponent(piece.substr(equals + 1)));
      }
    }
    start = end + 1;
  }
  return params;
}

std::optional<std::int64_t> parseWireDateTime(std::string_view text) {
  // Exactly "dddd-dd-dd dd:dd:dd".
  static constexpr std::string_view shape = "0000-00-00 00:00:00";
  if (text.size() != shape.size()) return std::nullopt;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    // A zero in the shape stands for any digit; other characters must match exactly. This lets
    // number() below subtract '0' unchecked.
    if (shape[i] == '0' ? !isDigit(text[i]) : text[i] != shape[i]) return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  using namespace std::chrono;
  const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                            day{static_cast<unsigned>(number(8, 2))}};
  const int hours = number(11, 2), minutes = number(14, 2), seconds = number(17, 2);
  // ok() refuses days the calendar lacks, such as 2023-02-29. A leap second written as :60 is
  // refused too.
  if (!date.ok() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  const auto days = sys_days{date}.time_since_epoch().count();
  // "1970-01-02 00:01:05" gives 86400 + 60 + 5 = 86465.
  return static_cast<std::int64_t>(days) * 86400 + hours * 3600 + minutes * 60 + seconds;
}

std::string formatWireDateTime(std::int64_t seconds) {
  using namespace std::chrono;
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // Division rounds toward zero, so times before 1970 need a correction: -1 gives day 0 and rest
  // -1, which becomes day -1 and rest 86399, or 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const year_month_day date{sys_days{std::chrono::days{days}}};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return text;
}

std::optional<std::int64_t> parseWholeNumber(std::string_view text, std::int64_t minimum,
                                             std::int64_t maximum) {
  // Eighteen digits always fit in 64 signed bits, so the loop cannot overflow. Leading zeros count
  // toward the limit.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

std::string asciiLowercase(std::string_view text) {
  std::string lowered(text);
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

}  // namespace vexalo::server
