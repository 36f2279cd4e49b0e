// SPDX-License-Identifier: GPL-3.0-or-later
#include "localization/localization.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "localization/ui_language.h"
#include "settings/settings_controller.h"

using vexalo::AppLocalizations;
using Kind = AppLocalizations::Kind;

namespace {

// The first six codes must be replaced; the last four must come back unchanged, "en-US" with its
// region.
TEST(CanonicalLanguageCode, ReplacesDeprecatedSubtags) {
  const struct {
    const char* code;
    const char* canonical;
  } cases[] = {
      {"iw", "he"},   {"in", "id"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
      {"tnf", "prs"}, {"ar", "ar"}, {"en", "en"}, {"fr", "fr"}, {"en-US", "en-US"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vexalo::canonicalLanguageCode(c.code), c.canonical) << c.code;
  }
}

// An empty optional means that isSupported is false and load throws. "en-US" and "ara" show that
// neither a region nor a longer code is cut down to a supported one.
TEST(AppLocalizationsDelegate, SupportsAndLoadsEnglishAndArabicOnly) {
  const struct {
    const char* locale;
    std::optional<Kind> loads;
  } cases[] = {
      {"en", Kind::En},     {"ar", Kind::Ar},        {"iw", std::nullopt}, {"he", std::nullopt},
      {"fr", std::nullopt}, {"en-US", std::nullopt}, {"", std::nullopt},   {"ara", std::nullopt},
  };
  const auto& delegate = AppLocalizations::delegate;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(delegate.isSupported(c.locale), c.loads.has_value());
    if (c.loads) {
      EXPECT_EQ(delegate.load(c.locale).kind(), *c.loads);
    } else {
      EXPECT_THROW(delegate.load(c.locale), AppLocalizations::UnsupportedLocale);
    }
  }
}

TEST(AppLocalizationsDelegate, LoadErrorNamesTheLocale) {
  // A try block instead of EXPECT_THROW, because the text of the caught error is checked too.
  try {
    AppLocalizations::delegate.load("fr");
    FAIL() << "loading \"fr\" must fail";
  } catch (const AppLocalizations::UnsupportedLocale& error) {
    const std::string message = error.what();
    // rfind from position 0 can match only at the very start, so this checks the message's
    // beginning.
    EXPECT_EQ(message.rfind("AppLocalizations.delegate failed to load unsupported locale", 0), 0u)
        << message;
    EXPECT_NE(message.find("\"fr\""), std::string::npos) << message;
  }
}

// Where load throws, resolve falls back to English. "ar-EG" does so too: its region is not
// stripped to reach Arabic.
TEST(AppLocalizations, AnyOtherUiLanguageShowsEnglish) {
  const struct {
    const char* code;
    Kind kind;
  } cases[] = {
      {"en", Kind::En},    {"ar", Kind::Ar},    {"fr", Kind::En},
      {"en-US", Kind::En}, {"ar-EG", Kind::En}, {"", Kind::En},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppLocalizations::resolve(c.code).kind(), c.kind) << c.code;
  }
}

TEST(UiLanguage, SwitchesTextsAndDirectionWithTheSettings) {
  QTemporaryDir dir;
  vexalo::SettingsController settings("en_US");
  // The new store holds no language, so "en_US" gives "en" and the first step to "ar" is a real
  // change.
  settings.loadSettings(
      std::make_unique<QSettings>(dir.filePath("preferences.ini"), QSettings::IniFormat));
  vexalo::UiLanguage language(settings);
  // Created after the load, so that a signal sent by loading is not counted.
  QSignalSpy changes(&language, &vexalo::UiLanguage::changed);

  const struct {
    const char* code;
    bool english;
    Qt::LayoutDirection direction;
  } steps[] = {
      {"ar", false, Qt::RightToLeft},
      {"en", true, Qt::LeftToRight},
      {"ar", false, Qt::RightToLeft},
      {"fr", true, Qt::LeftToRight},
  };
  // Each step names a language other than the one in use, so each must signal exactly once. A
  // repeated code would change nothing and break this count.
  int expectedChanges = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.code);
    settings.updateLocale(step.code);
    EXPECT_EQ(changes.count(), ++expectedChanges);
    // For "fr" the code stays "fr", while the texts, localeName and direction are those of
    // English.
    EXPECT_EQ(language.languageCode(), step.code);
    EXPECT_EQ(language.isEnglish(), step.english);
    EXPECT_EQ(language.localeName(), step.english ? "en" : "ar");
    // The direction belongs to the whole application, not to the language object; the last step
    // leaves it left to right for later tests.
    EXPECT_EQ(QGuiApplication::layoutDirection(), step.direction);
  }
}

}  // namespace
