// SPDX-License-Identifier: GPL-3.0-or-later
#include "localization/localization.h"

#include <QHash>

namespace vexalo {

namespace {

// Maps a language code to one of two localization objects, English or Arabic. A code is first
// normalised through the table of deprecated subtags, then compared with the supported list;
// resolve checks before it loads, so an unsupported code falls back to the first entry instead of
// throwing.
const QString kEnglish = QStringLiteral("en");
const QString kArabic = QStringLiteral("ar");

}  // namespace

// Each code listed here needs its own branch in Delegate::load, or resolve would pass the check
// and then throw.
const QStringList& Localization::all() {
  static const QStringList locales{kEnglish, kArabic};
  return locales;
}

QString canonicalLanguageCode(const QString& code) {
  // Deprecated language subtags and their preferred values, as the registry
  // lists them: first the retired two-letter codes, then three-letter ones.
  static const QHash<QString, QString> preferred{
      {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},
      {"aam", "aas"}, {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bjd", "drl"},
      {"ccq", "rki"}, {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"}, {"drh", "khk"},
      {"drw", "prs"}, {"gav", "dev"}, {"hrr", "jal"}, {"ibi", "opa"}, {"kgh", "kml"},
      {"koj", "kwv"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"},
      {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"},
      {"mst", "mry"}, {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"},
      {"nnx", "ngv"}, {"nts", "pij"}, {"oun", "vaj"}, {"pcr", "adx"}, {"pmc", "huw"},
      {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"}, {"puz", "pub"},
      {"sca", "hle"}, {"tdu", "dtp"}, {"thc", "tpo"}, {"thx", "oyb"}, {"tie", "ras"},
      {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"}, {"tnf", "prs"},
      {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"}, {"xia", "acn"}, {"xkh", "waw"},
      {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"},
      {"yuu", "yug"},
  };
  // One exact, case-sensitive lookup of the whole code: "iw" gives "he", but "iw-IL" comes back
  // unchanged.
  return preferred.value(code, code);
}

const AppLocalizations::Delegate AppLocalizations::delegate{};

bool AppLocalizations::Delegate::isSupported(const QString& locale) const {
  return Localization::all().contains(canonicalLanguageCode(locale));
}

AppLocalizations AppLocalizations::Delegate::load(const QString& locale) const {
  const QString code = canonicalLanguageCode(locale);
  if (code == kEnglish) return AppLocalizations(Kind::En);
  if (code == kArabic) return AppLocalizations(Kind::Ar);
  // The message quotes the code as the caller gave it, before any replacement.
  throw UnsupportedLocale(
      QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\"; "
                     "the supported locales are \"en\" and \"ar\".")
          .arg(locale)
          .toStdString());
}

bool AppLocalizations::Delegate::shouldReload(const Delegate&) const { return false; }

// For "iw", isSupported looks up "he", finds it missing from the list, and "en" is loaded instead.
// A supported code is passed on as given, since load normalises it again.
AppLocalizations AppLocalizations::resolve(const QString& languageCode) {
  return delegate.load(delegate.isSupported(languageCode) ? languageCode
                                                          : Localization::all().first());
}

// Any kind other than En reports "ar", so a third kind would need its own case.
QString AppLocalizations::languageCode() const { return kind_ == Kind::En ? kEnglish : kArabic; }

}  // namespace vexalo
