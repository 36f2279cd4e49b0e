// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vexalo {

// Bounds on what an answer from the server may be. A page of 20 contents is
// about 10 KB and a thousand values: these are far above any real answer and
// far below what would hurt the program.
struct JsonLimits {
  std::size_t maxDepth = 64;
  std::size_t maxValues = 100'000;
};

// The outcome of reading outside text as JSON: a value, or why there is none.
struct JsonReadResult {
  std::optional<nlohmann::json> value;
  std::string error;
};

// Reads `text` as one JSON value, refusing it as soon as it nests deeper or
// holds more values than `limits` allow: the parser stops there, so neither
// the stack nor the memory grows with a hostile answer.
JsonReadResult readJson(std::string_view text, const JsonLimits& limits = {});

}  // namespace vexalo
