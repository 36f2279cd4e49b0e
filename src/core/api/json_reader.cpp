// SPDX-License-Identifier: GPL-3.0-or-later
#include "api/json_reader.h"

namespace vexalo {

namespace {

// Thrown from the parser's callback to stop the parse where a limit is crossed.
struct LimitCrossed {
  std::string reason;
};

}  // namespace

// Parses with a callback that counts as it goes and leaves by exception, so a refused text never
// reaches the assignment and result.value stays empty.
JsonReadResult readJson(std::string_view text, const JsonLimits& limits) {
  JsonReadResult result;
  std::size_t values = 0;
  const nlohmann::json::parser_callback_t check =
      [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start || event == Event::array_start) {
          // `depth` counts the containers around this one.
          if (static_cast<std::size_t>(depth) >= limits.maxDepth)
            throw LimitCrossed{"nested deeper than " + std::to_string(limits.maxDepth) + " levels"};
        }
        if (event == Event::object_start || event == Event::array_start || event == Event::value) {
          // Containers count as well as plain values, keys do not: [1,2] makes three.
          if (++values > limits.maxValues)
            throw LimitCrossed{"more than " + std::to_string(limits.maxValues) + " values"};
        }
        // Returning false would silently drop the element from the result instead of ending the
        // parse.
        return true;
      };
  try {
    result.value = nlohmann::json::parse(text.begin(), text.end(), check);
  } catch (const LimitCrossed& crossed) {
    result.error = "answer refused: " + crossed.reason;
  } catch (const nlohmann::json::exception& e) {
    result.error = std::string("answer is not JSON: ") + e.what();
  }
  return result;
}

}  // namespace vexalo
