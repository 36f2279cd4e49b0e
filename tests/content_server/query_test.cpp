// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/query.h"

#include <gtest/gtest.h>

#include "content_server/corpus.h"
#include "server/storage_path.h"

namespace vexalo::content_server {

using namespace vexalo::server;
namespace {

// Calls the functions behind the server's requests directly, with no server running: decoding a
// query string, reading and writing the fixed date form, admitting storage paths and generating
// file bytes. Where a table of inputs drives a check, the failing input is printed with it. The
// tests share no state, so they can run in any order.
TEST(QueryDecoding, SpacesArriveInEveryForm) {
  const struct {
    std::string raw;
    std::string decoded;
  } cases[] = {
      {"2024-01-01%2000:00:00", "2024-01-01 00:00:00"},
      {"2024-01-01+00:00:00", "2024-01-01 00:00:00"},
      {"2024-01-01 00:00:00", "2024-01-01 00:00:00"},
      {"%2B", "+"},
      {"%e2%9c%93", "\xe2\x9c\x93"},
      {"%zz", "%zz"},
      {"%4", "%4"},
      {"50%", "50%"},
  };
  // Broken escapes such as "%zz" or a lone "%4" come back unchanged instead of failing.
  for (const auto& c : cases) {
    EXPECT_EQ(decodeQueryComponent(c.raw), c.decoded) << c.raw;
  }
}

// The result is a list of pairs, not a map, so both update_date values survive in order. The empty
// piece between "&&" yields no pair, while "flag" without "=" yields one with an empty value.
TEST(QueryDecoding, ParametersKeepTheirOrderAndRepeats) {
  const auto params =
      parseQuery("lang=en&&q=muslim&flag&update_date=a+b&update_date=c%20d&last_content_id=null");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"lang", "en"},         {"q", "muslim"},        {"flag", ""},
      {"update_date", "a b"}, {"update_date", "c d"}, {"last_content_id", "null"},
  };
  EXPECT_EQ(params, expected);
  EXPECT_TRUE(parseQuery("").empty());
}

TEST(WireDateTime, AcceptsOnlyRealDatesInTheFixedForm) {
  for (const std::string valid : {"2024-01-01 00:00:00", "2024-02-29 23:59:59",
                                  "1999-12-31 12:30:05", "2038-01-19 03:14:08"}) {
    // Parsing and formatting must be inverses: a date one second or one day off would still parse,
    // but would not print back the same.
    const auto seconds = parseWireDateTime(valid);
    ASSERT_TRUE(seconds) << valid;
    EXPECT_EQ(formatWireDateTime(*seconds), valid);
  }
  for (const std::string invalid :
       {"", "2023-02-29 00:00:00", "2024-13-01 00:00:00", "2024-01-01 24:00:00",
        "2024-1-01 00:00:00", "2024-01-01T00:00:00", "2024-01-01 00:00:00 ", "2024-01-01",
        "abcd-ef-gh ij:kl:mn"}) {
    EXPECT_FALSE(parseWireDateTime(invalid)) << invalid;
  }
  // 2024 is a leap year, so February 29 lies between the two dates: 2 days, 172800 seconds.
  EXPECT_EQ(*parseWireDateTime("2024-03-01 00:00:00") - *parseWireDateTime("2024-02-28 00:00:00"),
            2 * 86400);
}

TEST(StoragePaths, OnlyPlainRelativePathsPass) {
  for (const std::string good : {"a.pdf", "contents/en/a.pdf", "images/ar/غلاف.png", "a..b/c"}) {
    EXPECT_EQ(normalizeStoragePath(good), good);
  }
  // The length 3 is given because a plain C string would end at the NUL and test only "a".
  for (const std::string& bad :
       std::vector<std::string>{"", "/etc/passwd", "../a", "a/../../b", "a/..", "./a", "a/./b",
                                "a//b", "a/", "..\\a", std::string("a\0b", 3)}) {
    EXPECT_FALSE(normalizeStoragePath(bad)) << bad;
  }
}

TEST(SyntheticBytes, AnyWindowMatchesTheWholeFile) {
  std::string whole(1000, '\0');
  fillSyntheticBytes(42, 0, whole.data(), whole.size());
  // Windows begin and end on and off multiples of eight, and {999, 1} reads the very last byte.
  for (const auto& [offset, length] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 1}, {3, 5}, {7, 9}, {8, 8}, {13, 300}, {999, 1}}) {
    std::string window(length, '\0');
    fillSyntheticBytes(42, offset, window.data(), length);
    EXPECT_EQ(window, whole.substr(offset, length)) << offset << "+" << length;
  }
  std::string other(1000, '\0');
  fillSyntheticBytes(43, 0, other.data(), other.size());
  EXPECT_NE(other, whole);
}

}  // namespace
}  // namespace vexalo::content_server
