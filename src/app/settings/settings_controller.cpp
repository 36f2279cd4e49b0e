// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_controller.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>

#include "browsing/listing_types.h"
#include "settings/window_placement.h"

namespace vexalo {

// Keeps the user's interface choices in one QSettings store and hands them to the screens. Loading
// puts the store in place, then copies the language and theme into members; the other values are
// read from the store on each call, so it holds their only copy. Without a store those other
// readers answer with defaults and their setters do nothing. Window, layout, pane and
// recent-content changes are synced at once, while a reading position is left for QSettings to
// write in its own time.
SettingsController::SettingsController(QString platformLocaleName, QObject* parent)
    : QObject(parent), platformLocaleName_(std::move(platformLocaleName)) {}

SettingsController::~SettingsController() = default;

void SettingsController::loadSettings() { loadSettings(std::make_unique<QSettings>()); }

void SettingsController::loadSettings(std::unique_ptr<QSettings> preferences) {
  // The store comes first because both getters below read through preferences_. The signals come
  // last, so that handlers find the new values.
  preferences_ = std::move(preferences);
  themeMode_ = getThemeMode();
  locale_ = getLocale();
  emit changed();
  emit recentlyOpenedChanged();
}

QString SettingsController::getLocale() const {
  // A stored choice wins over the platform's language, so a later change of the system locale
  // doesn't alter it.
  if (preferences_->contains(kLocaleKey)) return preferences_->value(kLocaleKey).toString();
  return languageCodeOfLocaleName(platformLocaleName_);
}

QString languageCodeOfLocaleName(const QString& platformLocaleName) {
  static const QRegularExpression separators(QStringLiteral("[_.@]"));
  // The cut comes before the comparison, so "C.UTF-8" is reduced to "C" and gives "en" just as a
  // bare "C" does.
  const QString code = platformLocaleName.section(separators, 0, 0);
  if (code.isEmpty() || code.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ||
      code.compare(QLatin1String("POSIX"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("en");
  return code;
}

SettingsController::ThemeMode SettingsController::getThemeMode() const {
  return preferences_->value(kDarkModeKey, false).toBool() ? ThemeMode::Dark : ThemeMode::Light;
}

void SettingsController::updateLocale(const QString& locale) {
  if (locale == locale_) return;
  // Set before the signal, since handlers read the new code back through locale().
  locale_ = locale;
  emit changed();
  preferences_->setValue(kLocaleKey, locale_);
  preferences_->sync();
}

namespace {
// Stored paths hold "/" and any script; a digest keeps the key flat and short.
QString readingPositionKey(const QString& storedPath) {
  // A "/" in a key opens a group in QSettings, hence the digest of 40 hex digits. Changing the
  // hash or the text encoding would leave the places already stored out of reach.
  return QStringLiteral("readingPositions/") +
         QString::fromLatin1(
             QCryptographicHash::hash(storedPath.toUtf8(), QCryptographicHash::Sha1).toHex());
}
}  // namespace

QVariant SettingsController::readingPosition(const QString& storedPath) const {
  if (!preferences_ || storedPath.isEmpty()) return {};
  return preferences_->value(readingPositionKey(storedPath));
}

void SettingsController::setReadingPosition(const QString& storedPath, const QVariant& position) {
  if (!preferences_ || storedPath.isEmpty()) return;
  // QML's undefined arrives as an invalid variant and its null as a null one; both remove the
  // entry. A position of 0 is neither and is stored.
  if (position.isValid() && !position.isNull())
    preferences_->setValue(readingPositionKey(storedPath), position);
  else
    preferences_->remove(readingPositionKey(storedPath));
}

QRect SettingsController::windowGeometry() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  std::optional<QRect> stored;
  if (preferences_) {
    // A missing or unreadable entry converts to an invalid rectangle, which leaves `stored` empty.
    // On an available area of 1280×800 placeWindow then cuts the preferred size to 1152×720 and
    // puts it at (64, 40).
    const QRect kept = preferences_->value(kWindowGeometryKey).toRect();
    if (kept.isValid()) stored = kept;
  }
  return placeWindow(available, stored);
}

bool SettingsController::windowMaximized() const {
  return preferences_ && preferences_->value(kWindowMaximizedKey, false).toBool();
}

void SettingsController::saveWindowGeometry(const QRect& normalGeometry, bool maximized) {
  if (!preferences_) return;
  // An invalid rectangle leaves the place kept earlier untouched, while the maximized state is
  // still updated.
  if (normalGeometry.isValid()) preferences_->setValue(kWindowGeometryKey, normalGeometry);
  preferences_->setValue(kWindowMaximizedKey, maximized);
  // Written now: the program may be on its way out.
  preferences_->sync();
}

namespace {
bool isListingLayout(int layout) {
  return layout == GridTypeForQml::Horizontal || layout == GridTypeForQml::Vertical;
}
}  // namespace

int SettingsController::listingLayout() const {
  if (!preferences_) return GridTypeForQml::Horizontal;
  bool valid = false;
  // A missing entry also converts to 0, so `valid` is what tells it from a stored 0.
  const int layout = preferences_->value(kListingLayoutKey).toInt(&valid);
  return valid && isListingLayout(layout) ? layout : GridTypeForQml::Horizontal;
}

void SettingsController::setListingLayout(int layout) {
  if (!preferences_ || !isListingLayout(layout)) return;
  preferences_->setValue(kListingLayoutKey, layout);
  preferences_->sync();
}

bool SettingsController::paneCollapsed() const {
  return preferences_ && preferences_->value(kPaneCollapsedKey, false).toBool();
}

void SettingsController::setPaneCollapsed(bool collapsed) {
  // Stopping when nothing changes keeps a binding that writes the value back from signalling
  // again.
  if (!preferences_ || collapsed == paneCollapsed()) return;
  preferences_->setValue(kPaneCollapsedKey, collapsed);
  preferences_->sync();
  emit paneCollapsedChanged();
}

QVariantList SettingsController::recentlyOpened() const {
  QVariantList ids;
  if (!preferences_) return ids;
  // An INI store gives the numbers back as texts.
  for (const QVariant& stored : preferences_->value(kRecentlyOpenedKey).toList()) {
    bool valid = false;
    const qlonglong id = stored.toLongLong(&valid);
    // The first of two equal ids stays, which keeps the newest place: stored "7", "x", "7", "3"
    // gives 7, 3.
    if (valid && id > 0 && !ids.contains(id) && ids.size() < kRecentlyOpenedLimit) ids.append(id);
  }
  return ids;
}

void SettingsController::noteContentOpened(qlonglong contentId) {
  if (!preferences_ || contentId < 1) return;
  QVariantList ids = recentlyOpened();
  // Reopening the newest content changes no order, so nothing is written or signalled.
  if (!ids.isEmpty() && ids.first().toLongLong() == contentId) return;
  // Removing before prepending moves an id instead of doubling it: opening 5 with 9, 5, 2 listed
  // gives 5, 9, 2.
  ids.removeAll(contentId);
  ids.prepend(contentId);
  while (ids.size() > kRecentlyOpenedLimit) ids.removeLast();
  preferences_->setValue(kRecentlyOpenedKey, ids);
  preferences_->sync();
  emit recentlyOpenedChanged();
}

SettingsController* SettingsController::create(QQmlEngine*, QJSEngine*) {
  SettingsController* instance = &settingsController();
  QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
  return instance;
}

SettingsController& settingsController() {
  // Built on the first call, which is also when the system locale is read. The constructor opens
  // no store; loadSettings has to be called for that.
  static SettingsController instance(QLocale::system().name());
  return instance;
}

}  // namespace vexalo
