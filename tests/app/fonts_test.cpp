// SPDX-License-Identifier: GPL-3.0-or-later
#include "theme/fonts.h"

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

namespace {

// Lays out short texts in the program's font families and checks which real fonts and glyphs come
// out. The embedded fonts are registered on the first call here and later calls get the same
// result, so each test can begin with it whatever the order they run in. shape does the layout and
// gathers the families and glyph indexes that the tests compare.
bool registerOnce() {
  static const bool registered = vexalo::fonts::registerApplicationFonts();
  return registered;
}

struct Shaped {
  QStringList families;  // the real family of each glyph run, lower case
  QSet<quint32> glyphs;  // every glyph index drawn
};

// Nothing is painted: glyphRuns reports the fonts used after any fallback, which may differ from
// the family asked for. It covers only lines that were created, hence the one createLine.
Shaped shape(const QString& family, const QString& text, QFont::Weight weight = QFont::Normal) {
  QFont font(family);
  font.setPixelSize(24);
  font.setWeight(weight);
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  Shaped shaped;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    shaped.families << run.rawFont().familyName().toLower();
    for (quint32 glyph : run.glyphIndexes()) shaped.glyphs.insert(glyph);
  }
  return shaped;
}

TEST(Fonts, NamedFamiliesDrawWithTheEmbeddedFonts) {
  ASSERT_TRUE(registerOnce());
  const struct {
    const char* family;
    QString text;
    QStringList embedded;
  } cases[] = {
      {vexalo::fonts::kTextFamily,
       QString::fromUtf8("Vexalo مرحبا 2024"),
       {"noto sans", "noto sans arabic"}},
      // House and check mark.
      {vexalo::fonts::kLineIconsFamily, QString(QChar(0xf015)) + QChar(0xf00c), {"la-solid-900"}},
      {vexalo::fonts::kSolidIconsFamily,
       QString(QChar(0xf015)) + QChar(0xf00c),
       {"font awesome 6 free"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    for (QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
      const Shaped shaped = shape(c.family, c.text, weight);
      ASSERT_FALSE(shaped.families.isEmpty());
      for (const QString& family : shaped.families) {
        EXPECT_TRUE(c.embedded.contains(family)) << family.toStdString();
      }
      // By convention glyph 0 is the one a font draws for a character it lacks.
      EXPECT_FALSE(shaped.glyphs.contains(0)) << "a character has no glyph";
    }
  }
}

TEST(Fonts, ArabicLettersJoin) {
  ASSERT_TRUE(registerOnce());
  const QString word = QString::fromUtf8("مرحبا");
  QSet<quint32> isolated;
  for (QChar letter : word) isolated += shape(vexalo::fonts::kTextFamily, letter).glyphs;
  const QSet<quint32> joined = shape(vexalo::fonts::kTextFamily, word).glyphs;
  // Shaping picks initial, medial and final forms that no lone letter uses.
  EXPECT_FALSE(isolated.contains(joined));
}

}  // namespace
