// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexalo::server {

// Decodes one query component: "+" and "%20" become a space, other "%XX" their
// byte; a "%" not followed by two hex digits stays as it is.
std::string decodeQueryComponent(std::string_view text);

// Splits a raw query ("a=1&b=x+y") into decoded pairs, in order; empty pieces
// are skipped and a piece without "=" has an empty value.
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view rawQuery);

// "yyyy-MM-dd HH:mm:ss" as seconds on a calendar without time zones; nullopt
// for any other form or an impossible date.
std::optional<std::int64_t> parseWireDateTime(std::string_view text);
std::string formatWireDateTime(std::int64_t seconds);

// `text` with its ASCII letters in lower case (header values, file
// extensions, language tags), other bytes as they are.
std::string asciiLowercase(std::string_view text);

// A decimal integer made of digits only, within [minimum, maximum].
std::optional<std::int64_t> parseWholeNumber(std::string_view text, std::int64_t minimum,
                                             std::int64_t maximum);

}  // namespace vexalo::server
