// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace vexalo {

// The supported UI languages.
struct Localization {
  // English then Arabic, language codes only. The order matters: a UI
  // language that matches neither is shown as the first.
  static const QStringList& all();
};

// The localization object of the interface. Its two kinds carry no texts:
// every screen holds its English and Arabic texts side by side and asks the
// object which of the two to show.
class AppLocalizations {
 public:
  enum class Kind { En, Ar };

  class UnsupportedLocale : public std::invalid_argument {
   public:
    using std::invalid_argument::invalid_argument;
  };

  // Produces the object for a locale given as its language code.
  class Delegate {
   public:
    // True when the code, once deprecated subtags are replaced, is "en" or "ar".
    bool isSupported(const QString& locale) const;
    // The object for "en" or "ar" (deprecated subtags replaced); throws
    // UnsupportedLocale for any other code.
    AppLocalizations load(const QString& locale) const;
    bool shouldReload(const Delegate& old) const;
  };

  static const Delegate delegate;

  // The object the interface uses for a UI language code: that language's
  // when supported, otherwise the first supported one, English.
  static AppLocalizations resolve(const QString& languageCode);

  Kind kind() const { return kind_; }
  QString languageCode() const;

 private:
  explicit AppLocalizations(Kind kind) : kind_(kind) {}
  Kind kind_;
};

// Replaces a deprecated language subtag by its preferred value from the IANA
// language subtag registry ("iw" becomes "he"); other codes come back as given.
QString canonicalLanguageCode(const QString& code);

}  // namespace vexalo
