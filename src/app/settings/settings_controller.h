// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class QJSEngine;
class QQmlEngine;
class QSettings;

namespace vexalo {

// The two user-interface settings that outlive a run, the UI language and the
// light or dark theme, kept in the platform's preferences store. The root view
// observes the one global instance and rebuilds on every change.
class SettingsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The UI language: a language code only, such as "en" or "ar".
  Q_PROPERTY(QString locale READ locale NOTIFY changed)
  Q_PROPERTY(ThemeMode themeMode READ themeMode NOTIFY changed)
  // The ids of the contents opened last, newest first (see noteContentOpened).
  Q_PROPERTY(QVariantList recentlyOpened READ recentlyOpened NOTIFY recentlyOpenedChanged)
  // The navigation pane shows its glyphs only, as the user chose, even in a
  // window wide enough for its labels.
  Q_PROPERTY(bool paneCollapsed READ paneCollapsed WRITE setPaneCollapsed NOTIFY paneCollapsedChanged)

 public:
  enum class ThemeMode { Light, Dark };
  Q_ENUM(ThemeMode)

  static constexpr const char* kLocaleKey = "locale";
  static constexpr const char* kDarkModeKey = "isDarkMode";
  static constexpr const char* kWindowGeometryKey = "window/geometry";
  static constexpr const char* kWindowMaximizedKey = "window/maximized";
  static constexpr const char* kListingLayoutKey = "listing/layout";
  static constexpr const char* kPaneCollapsedKey = "window/paneCollapsed";
  static constexpr const char* kRecentlyOpenedKey = "library/recentlyOpened";
  static constexpr int kRecentlyOpenedLimit = 20;

  // The platform locale name ("ar_EG") is what a first start without a stored
  // choice derives the UI language from. No default: a default-constructible
  // singleton would be built afresh by the QML engine (Qt 6.4 prefers the
  // constructor to create()), splitting the settings in two.
  explicit SettingsController(QString platformLocaleName, QObject* parent = nullptr);
  ~SettingsController() override;

  // Opens the user's preferences store (named after the application and
  // organization) and loads from it.
  void loadSettings();
  // Loads from the given store and keeps it for the rest of the run.
  void loadSettings(std::unique_ptr<QSettings> preferences);

  // The stored language code, else the one the platform locale name gives
  // (see languageCodeOfLocaleName).
  QString getLocale() const;
  // Dark only when "isDarkMode" is stored as true.
  ThemeMode getThemeMode() const;

  // Makes the language code the UI language: observers are notified first, so
  // the interface switches at once, and the choice is then stored. Choosing
  // the language already in use does nothing at all.
  Q_INVOKABLE void updateLocale(const QString& locale);

  // Where the user left a file (seconds into a recording, a page of a
  // document), kept per stored path so that reopening it can offer to go on
  // from there. Undefined when nothing is kept; an undefined or null value
  // forgets the place.
  Q_INVOKABLE QVariant readingPosition(const QString& storedPath) const;
  Q_INVOKABLE void setReadingPosition(const QString& storedPath, const QVariant& position);

  // The main window's place for this start, on the primary screen's available
  // area: where it was left when that fits, else 1280×800 at most 90 % of the
  // area, centred. Whether it was left maximized.
  Q_INVOKABLE QRect windowGeometry() const;
  Q_INVOKABLE bool windowMaximized() const;
  // Keeps the window's normal (not maximized) place and its maximized state
  // for the next start.
  Q_INVOKABLE void saveWindowGeometry(const QRect& normalGeometry, bool maximized);

  // The card layout of listings (a GridType value) as the user last chose
  // it, which the next listing opens with, in this run or a later one;
  // GridType.Horizontal until a choice is made.
  Q_INVOKABLE int listingLayout() const;
  Q_INVOKABLE void setListingLayout(int layout);

  bool paneCollapsed() const;
  void setPaneCollapsed(bool collapsed);

  // Puts the content first among the recently opened ones (moving it there
  // when it is already listed), keeping the newest kRecentlyOpenedLimit, and
  // stores the list at once. Ids below 1 are no contents' and are ignored.
  Q_INVOKABLE void noteContentOpened(qlonglong contentId);
  // What noteContentOpened kept, newest first, as numbers; what the store
  // holds that is not a content id is left out.
  QVariantList recentlyOpened() const;

  const QString& locale() const { return locale_; }
  ThemeMode themeMode() const { return themeMode_; }

  // QML shares the global instance; the engine must not delete it.
  static SettingsController* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

 signals:
  void changed();
  void recentlyOpenedChanged();
  void paneCollapsedChanged();

 private:
  QString platformLocaleName_;
  ThemeMode themeMode_ = ThemeMode::Light;
  QString locale_;
  std::unique_ptr<QSettings> preferences_;
};

// The language code a platform locale name stands for: the part before its
// first "_", "." or "@" ("ar_EG" and "fr_FR@euro" give "ar" and "fr"); a name
// without any of them is taken whole, even written with a hyphen ("en-US").
// A name that names no language (empty, "C", "POSIX", as a bare Linux session
// has) gives "en", the language the interface falls back to anyway.
QString languageCodeOfLocaleName(const QString& platformLocaleName);

// The single instance that the root view and every screen read, created on
// first use and alive until the program ends.
SettingsController& settingsController();

}  // namespace vexalo
