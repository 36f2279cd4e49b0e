// SPDX-License-Identifier: GPL-3.0-or-later
#include "browsing/title_highlight.h"

#include <gtest/gtest.h>

using vexalo::highlightedHtml;
using vexalo::Row;
using vexalo::shownTitle;
using vexalo::TextSpan;
using vexalo::utf16Spans;
using vexalo::search::TextRange;

namespace vexalo {
// Failures print the spans.
void PrintTo(const TextSpan& span, std::ostream* out) {
  *out << "[" << span.begin << ", " << span.end << ")";
}
}  // namespace vexalo

namespace {

// The ranges go in as half-open byte ranges of the UTF-8 title and come out as half-open spans in
// UTF-16 units, the units QString counts in. An end that falls inside a letter, or between a
// letter and its combining marks, moves outward. For "صَلَاة" the range {2, 6} starts on the first
// fatha and ends before the second, so it grows to units 0 to 4: two letters, each with its mark.
TEST(Utf16Spans, ConvertsByteRangesToTheUnitsOfTheTitle) {
  const struct {
    const char* name;
    const char* utf8;
    // The ranges need not be sorted, disjoint or inside the title. {3, 5}, {0, 2}, {1, 3} come
    // back as the single span {0, 5}.
    std::vector<TextRange> ranges;
    QList<TextSpan> expected;
  } cases[] = {
      {"latin letters", "Prayer times", {{0, 6}}, {{0, 6}}},
      {"two ranges in order", "Prayer times", {{0, 3}, {7, 12}}, {{0, 3}, {7, 12}}},
      // Each Arabic letter takes two bytes and one unit.
      {"arabic letters", "الصلاة", {{4, 8}}, {{2, 4}}},
      {"a range inside letters grows to whole letters", "الصلاة", {{5, 7}}, {{2, 4}}},
      // صَلَاة: every letter but the last two carries a fatha (two bytes each).
      {"the harakat after a letter go with it", "صَلَاة", {{0, 2}}, {{0, 2}}},
      {"a range that starts on a haraka takes its letter", "صَلَاة", {{2, 6}}, {{0, 4}}},
      {"a latin combining accent goes with its letter", "cafe\u0301 noir", {{3, 4}}, {{3, 5}}},
      // The face takes four bytes and two units.
      {"a character beyond the basic plane counts two units", "\U0001F600 ab", {{5, 7}}, {{3, 5}}},
      {"a range past the end is cut", "abc", {{1, 99}}, {{1, 3}}},
      {"a range wholly past the end is dropped", "abc", {{10, 12}}, {}},
      {"empty and inverted ranges are dropped", "abcdef", {{2, 2}, {4, 1}}, {}},
      {"overlapping and touching ranges merge, in order",
       "abcdef",
       {{3, 5}, {0, 2}, {1, 3}},
       {{0, 5}}},
      {"no ranges", "abc", {}, {}},
      {"an empty title", "", {{0, 3}}, {}},
  };
  for (const auto& c : cases) {
    // All cases share one expectation, so the name in the trace is what tells which of them
    // failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16Spans(c.utf8, c.ranges), c.expected);
  }
}

// Spans count units of the plain title, not of the escaped text. In "x<y>z" the span {1, 4} covers
// "<y>"; applied after escaping, the same numbers would cut into "&lt;".
TEST(HighlightedHtml, EscapesTheTitleAndWrapsTheSpans) {
  const QString color = QStringLiteral("#0a8270");
  // The expected strings are compared whole, so a change in the tags, their nesting or the quoting
  // of the colour fails every case that has a span.
  const QString open = QStringLiteral("<b><font color=\"#0a8270\">");
  const QString close = QStringLiteral("</font></b>");
  const struct {
    const char* name;
    QString text;
    QList<TextSpan> spans;
    QString expected;
  } cases[] = {
      {"no spans", QStringLiteral("Fasting"), {}, QStringLiteral("Fasting")},
      {"markup in the title stays text",
       QStringLiteral("a<b>&\"c\""),
       {},
       QStringLiteral("a&lt;b&gt;&amp;&quot;c&quot;")},
      {"a span in the middle",
       QStringLiteral("Prayer times"),
       {{7, 12}},
       QStringLiteral("Prayer ") + open + QStringLiteral("times") + close},
      {"a span over markup",
       QStringLiteral("x<y>z"),
       {{1, 4}},
       QStringLiteral("x") + open + QStringLiteral("&lt;y&gt;") + close + QStringLiteral("z")},
      {"two spans",
       QStringLiteral("abcdef"),
       {{0, 1}, {4, 6}},
       open + QStringLiteral("a") + close + QStringLiteral("bcd") + open + QStringLiteral("ef") +
           close},
      {"arabic",
       QStringLiteral("الصلاة"),
       {{2, 4}},
       QStringLiteral("ال") + open + QStringLiteral("صل") + close + QStringLiteral("اة")},
      {"a span past the end is cut",
       QStringLiteral("abc"),
       {{1, 40}},
       QStringLiteral("a") + open + QStringLiteral("bc") + close},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(highlightedHtml(c.text, c.spans, color), c.expected);
  }
}

// A null pointer leaves the column out of the row, while an empty string sets it to empty. The
// cases need both, since either must lead to the Arabic title.
Row contentRow(const char* name, const char* nameAr) {
  Row row;
  row.set("id", 7);
  if (name) row.set("name", name);
  if (nameAr) row.set("name_ar", nameAr);
  return row;
}

// The own title wins if it matched, the Arabic one if it alone matched. With no match at all the
// own title is shown, unless it is missing or empty.
TEST(ShownTitle, ShowsTheMatchedTitleElseTheContentsOwn) {
  const struct {
    const char* name;
    Row content;
    std::vector<TextRange> nameMatches;
    std::vector<TextRange> nameArMatches;
    QString text;
    // This is true whenever the own title is not the one shown, even for a row with no title,
    // where the text is empty.
    bool arabic;
    QList<TextSpan> spans;
  } cases[] = {
      {"the own title matched",
       contentRow("La prière", "الصلاة"),
       {{3, 6}},
       {},
       QStringLiteral("La prière"),
       false,
       {{3, 6}}},
      {"both matched: the own title",
       contentRow("La prière", "الصلاة"),
       {{3, 6}},
       {{4, 8}},
       QStringLiteral("La prière"),
       false,
       {{3, 6}}},
      {"the arabic title matched",
       contentRow("La prière", "الصلاة"),
       {},
       {{4, 8}},
       QStringLiteral("الصلاة"),
       true,
       {{2, 4}}},
      {"nothing matched (the author did)",
       contentRow("La prière", "الصلاة"),
       {},
       {},
       QStringLiteral("La prière"),
       false,
       {}},
      {"no own title", contentRow(nullptr, "الصلاة"), {}, {}, QStringLiteral("الصلاة"), true, {}},
      {"an empty own title", contentRow("", "الصلاة"), {}, {}, QStringLiteral("الصلاة"), true, {}},
      {"no title at all", contentRow(nullptr, nullptr), {}, {}, QString(), true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The spans must belong to the title that was picked: {4, 8} in the Arabic name gives {2, 4},
    // while {3, 6} in "La prière" stays as it is because only one-byte letters come before its
    // end.
    const vexalo::ShownTitle title = shownTitle(c.content, c.nameMatches, c.nameArMatches);
    EXPECT_EQ(title.text, c.text);
    EXPECT_EQ(title.arabic, c.arabic);
    EXPECT_EQ(title.spans, c.spans);
  }
}

}  // namespace
