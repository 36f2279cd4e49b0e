// SPDX-License-Identifier: GPL-3.0-or-later
#include "theme/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <QtDebug>

namespace vexalo::fonts {

namespace {

struct FontAlias {
  const char* family;
  QStringList files;
};

}  // namespace

bool registerApplicationFonts() {
  // Noto Sans Arabic has no Latin letters, so the text family is Noto Sans
  // with Noto Sans Arabic behind it. Latin comes first: English lines then
  // keep Noto Sans's tighter line height, while Arabic is drawn and shaped by
  // Noto Sans Arabic either way.
  const FontAlias aliases[] = {
      {kTextFamily,
       {":/fonts/NotoSans-Regular.ttf", ":/fonts/NotoSans-Bold.ttf",
        ":/fonts/NotoSansArabic-Regular.ttf", ":/fonts/NotoSansArabic-Bold.ttf"}},
      {kLineIconsFamily, {":/fonts/la-solid-900.ttf"}},
      {kSolidIconsFamily, {":/fonts/fa-solid-900.ttf"}},
  };

  bool allLoaded = true;
  for (const FontAlias& alias : aliases) {
    QStringList families;
    for (const QString& file : alias.files) {
      const int id = QFontDatabase::addApplicationFont(file);
      if (id < 0) {
        qWarning() << "Could not load the embedded font" << file;
        allLoaded = false;
        continue;
      }
      for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        if (!families.contains(family)) families << family;
      }
    }
    // The icon fonts' own names differ from the ones the screens use
    // ("la-solid-900", "Font Awesome 6 Free"); substitution covers both cases
    // and keeps working if a package renames its family.
    if (!families.isEmpty())
      QFont::insertSubstitutions(QString::fromLatin1(alias.family), families);
  }
  return allLoaded;
}

}  // namespace vexalo::fonts
