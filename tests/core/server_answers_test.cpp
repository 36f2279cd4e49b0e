// SPDX-License-Identifier: GPL-3.0-or-later
// The limits on what the server's answers may be, at their edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/http.h"
#include "api/json_reader.h"
#include "database/sync_json.h"

using namespace vexalo;

namespace {

std::string nestedLists(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

std::string nestedObjects(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "{\"a\":";
  return text + "1" + std::string(levels, '}');
}

// A list of `count` copies of `item`.
std::string listOf(std::size_t count, const std::string& item) {
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) text += (i ? "," : "") + item;
  return text + "]";
}

TEST(ServerAnswers, JsonIsReadUpToItsLimitsAndRefusedBeyond) {
  const JsonLimits limits{64, 70};
  struct Case {
    const char* what;
    std::string text;
    const char* error;  // the start of the reason; empty when read
  };
  const std::vector<Case> cases = {
      {"64 levels of lists", nestedLists(64), ""},
      {"65 levels of lists", nestedLists(65), "answer refused: nested deeper than 64 levels"},
      {"60,000 levels of lists", nestedLists(60'000), "answer refused: nested deeper than 64 levels"},
      {"64 levels of objects", nestedObjects(64), ""},
      {"65 levels of objects", nestedObjects(65), "answer refused: nested deeper than 64 levels"},
      // The list itself is a value too.
      {"70 values", listOf(69, "1"), ""},
      {"71 values", listOf(70, "1"), "answer refused: more than 70 values"},
      {"71 empty objects", listOf(70, "{}"), "answer refused: more than 70 values"},
      {"not JSON", "<html>", "answer is not JSON: "},
      {"cut short", "[1,2", "answer is not JSON: "},
  };
  for (const Case& c : cases) {
    const JsonReadResult result = readJson(c.text, limits);
    const bool expectRead = std::string(c.error).empty();
    EXPECT_EQ(result.value.has_value(), expectRead) << c.what;
    if (!expectRead) EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.what << ": " << result.error;
  }
}

TEST(ServerAnswers, SameOriginComparesSchemeHostAndPort) {
  struct Case {
    std::string address, base;
    bool same;
  };
  const std::string api = "http://127.0.0.1:8470/en/Api";
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8470/storage/images/a.png", api, true},
      {"HTTP://127.0.0.1:8470/x", api, true},
      {"http://127.0.0.1:8471/x", api, false},
      {"https://127.0.0.1:8470/x", api, false},
      {"http://127.0.0.2:8470/x", api, false},
      // The part before "@" is a login, not the host.
      {"http://127.0.0.1:8470@evil.example:8470/x", api, false},
      {"/relative/path", api, false},
      {"not an address", api, false},
      // A default port counts as written out; a host's letter case does not count.
      {"http://Example.COM/a", "http://example.com:80/b", true},
      {"https://example.com:443/a", "https://example.com/b", true},
      {"http://example.com/a", "https://example.com/b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sameOrigin(c.address, c.base), c.same) << c.address;
}

}  // namespace

// A run's total as its first page's meta tells it: whole numbers only, the
// total first, else the number of pages times their size; -1 otherwise.
TEST(ServerAnswers, TheListedTotalIsReadFromWholeNumbersOnly) {
  struct Case {
    const char* meta;  // the page's "meta", as sent
    int onPage;        // contents on the page
    std::int64_t total;
  };
  const std::vector<Case> cases = {
      {R"({"current_page":1,"total":45,"last_page":3,"per_page":20})", 20, 45},
      {R"({"current_page":1,"total":0,"last_page":1})", 0, 0},
      {R"({"total":45})", 20, 45},
      {R"({"total":"45"})", 20, -1},
      {R"({"total":45.0})", 20, -1},
      {R"({"total":45.5,"last_page":3,"per_page":20})", 20, 60},
      {R"({"total":-1})", 20, -1},
      {R"({"total":true})", 20, -1},
      {R"({"total":null})", 20, -1},
      {R"({"total":[45]})", 20, -1},
      {R"({"total":18446744073709551615})", 20, -1},
      {R"({"last_page":3,"per_page":20})", 20, 60},
      {R"({"last_page":3})", 20, 60},
      {R"({"last_page":3,"per_page":"20"})", 20, 60},
      {R"({"last_page":3,"per_page":0})", 20, 60},
      {R"({"last_page":1,"per_page":20})", 7, 7},
      {R"({"last_page":"3","per_page":20})", 20, -1},
      {R"({"last_page":0,"per_page":20})", 20, -1},
      {R"({"last_page":9223372036854775807,"per_page":20})", 20, -1},
      {R"({"current_page":1})", 20, -1},
      {R"([])", 20, -1},
      {R"("45")", 20, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meta);
    nlohmann::json page = {{"data", nlohmann::json::array()}, {"links", {{"next", nullptr}}}};
    for (int i = 0; i < c.onPage; ++i) page["data"].push_back({{"id", i}});
    page["meta"] = nlohmann::json::parse(c.meta);
    EXPECT_EQ(sync::listedTotal(page), c.total);
  }
  EXPECT_EQ(sync::listedTotal(nlohmann::json::parse(R"({"data":[]})")), -1);
  EXPECT_EQ(sync::listedTotal(nlohmann::json::array()), -1);
}
