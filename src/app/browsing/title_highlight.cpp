// SPDX-License-Identifier: GPL-3.0-or-later
#include "title_highlight.h"

#include <algorithm>

namespace vexalo {

namespace {

// The number of bytes of the UTF-8 sequence that starts with `lead`; a byte
// that starts none (a stray continuation byte) counts alone.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool isMark(const QString& text, qsizetype index) {
  switch (text.at(index).category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return true;
    default:
      return false;
  }
}

}  // namespace

QList<TextSpan> utf16Spans(const std::string& utf8, const std::vector<search::TextRange>& ranges) {
  const QString text = QString::fromStdString(utf8);
  // For each character: where its bytes start and where its UTF-16 units
  // start; a last entry for the end.
  struct Boundary {
    std::size_t byte;
    qsizetype unit;
  };
  std::vector<Boundary> boundaries;
  std::size_t byte = 0;
  qsizetype unit = 0;
  while (byte < utf8.size()) {
    boundaries.push_back({byte, unit});
    const std::size_t length =
        std::min(sequenceLength(static_cast<unsigned char>(utf8[byte])), utf8.size() - byte);
    byte += length;
    // Characters beyond the basic plane take two units.
    unit += length == 4 ? 2 : 1;
  }
  boundaries.push_back({utf8.size(), unit});
  const qsizetype size = text.size();

  // The unit of the first character that starts at or before `offset`
  // (outward for a begin), or at or after it (outward for an end).
  auto unitAt = [&](std::size_t offset, bool roundUp) {
    offset = std::min(offset, utf8.size());
    auto after =
        std::upper_bound(boundaries.begin(), boundaries.end(), offset,
                         [](std::size_t value, const Boundary& b) { return value < b.byte; });
    auto at = std::prev(after);  // boundaries[0].byte == 0 <= offset
    if (roundUp && at->byte != offset && after != boundaries.end()) at = after;
    return std::min(at->unit, size);
  };

  QList<TextSpan> spans;
  for (const search::TextRange& range : ranges) {
    if (range.end <= range.begin) continue;
    qsizetype begin = unitAt(range.begin, false);
    qsizetype end = unitAt(range.end, true);
    while (begin > 0 && begin < size && isMark(text, begin)) --begin;
    while (end < size && isMark(text, end)) ++end;
    if (end > begin) spans.append({begin, end});
  }
  std::sort(spans.begin(), spans.end(),
            [](const TextSpan& a, const TextSpan& b) { return a.begin < b.begin; });
  QList<TextSpan> merged;
  for (const TextSpan& span : spans) {
    if (!merged.isEmpty() && span.begin <= merged.last().end)
      merged.last().end = std::max(merged.last().end, span.end);
    else
      merged.append(span);
  }
  return merged;
}

QString highlightedHtml(const QString& text, const QList<TextSpan>& spans, const QString& color) {
  QString html;
  qsizetype done = 0;
  for (const TextSpan& span : spans) {
    const qsizetype begin = std::clamp(span.begin, done, text.size());
    const qsizetype end = std::clamp(span.end, begin, text.size());
    if (end == begin) continue;
    html += text.mid(done, begin - done).toHtmlEscaped();
    html += QStringLiteral("<b><font color=\"%1\">").arg(color.toHtmlEscaped());
    html += text.mid(begin, end - begin).toHtmlEscaped();
    html += QStringLiteral("</font></b>");
    done = end;
  }
  html += text.mid(done).toHtmlEscaped();
  return html;
}

ShownTitle shownTitle(const Row& content, const std::vector<search::TextRange>& nameMatches,
                      const std::vector<search::TextRange>& nameArMatches) {
  auto textOf = [&](const char* column) {
    const Value& value = content[column];
    return value.isText() ? value.asText() : std::string();
  };
  const std::string name = textOf("name");
  const std::string nameAr = textOf("name_ar");
  const bool arabic = nameMatches.empty() && (!nameArMatches.empty() || name.empty());
  const std::string& shown = arabic ? nameAr : name;
  return {QString::fromStdString(shown), arabic,
          utf16Spans(shown, arabic ? nameArMatches : nameMatches)};
}

}  // namespace vexalo
