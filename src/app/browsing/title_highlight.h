// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <string>
#include <vector>

#include "search/library_search.h"

namespace vexalo {

// A run of a QString, [begin, end) in UTF-16 code units.
struct TextSpan {
  qsizetype begin = 0;
  qsizetype end = 0;
  bool operator==(const TextSpan&) const = default;
};

// The core marks matched letters by UTF-8 byte offsets into the stored title;
// the interface needs them in the QString that `utf8` becomes. Offsets inside
// a character are moved out to its edges, runs past the end are cut, and each
// run grows over the combining marks after it (the harakat of a matched Arabic
// letter belong to it) and back over those it starts on. The runs come back in
// order, merged where they touch or overlap; empty runs are dropped.
QList<TextSpan> utf16Spans(const std::string& utf8, const std::vector<search::TextRange>& ranges);

// `text` as styled text (Text.StyledText, which unlike rich text can be
// elided): everything escaped, the `spans` in bold in `color` (a "#rrggbb"
// name).
QString highlightedHtml(const QString& text, const QList<TextSpan>& spans, const QString& color);

// The title a result shows: the one the query matched, the content's own
// before its Arabic one; without a match, the content's own title, or the
// Arabic one where that is empty (as a listing's card shows it).
struct ShownTitle {
  QString text;
  // The Arabic title (name_ar) is shown.
  bool arabic = false;
  QList<TextSpan> spans;
};
ShownTitle shownTitle(const Row& content, const std::vector<search::TextRange>& nameMatches,
                      const std::vector<search::TextRange>& nameArMatches);

}  // namespace vexalo
