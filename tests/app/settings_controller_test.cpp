// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_controller.h"

#include <gtest/gtest.h>

#include "browsing/listing_types.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <optional>

using vexalo::SettingsController;
using ThemeMode = SettingsController::ThemeMode;

namespace {

// A preferences store in a temporary file, so that a second controller (a
// restart) can open the same store.
class SettingsControllerTest : public ::testing::Test {
 protected:
  // QSettings objects of one process on the same file see each other's changes at once, so a test
  // may write through one and read through another.
  std::unique_ptr<QSettings> openStore() const {
    return std::make_unique<QSettings>(dir_.filePath("preferences.ini"), QSettings::IniFormat);
  }

  // One program start: a new controller that loads the store. A second call in the same test acts
  // as a restart, because it opens the same file.
  std::unique_ptr<SettingsController> start(const QString& platformLocaleName) const {
    auto controller = std::make_unique<SettingsController>(platformLocaleName);
    controller->loadSettings(openStore());
    return controller;
  }

  // What a reader of the store sees right now.
  std::optional<QString> storedLocale() const {
    // Asked first because value alone gives an empty text for a missing key, which would hide that
    // no choice was stored.
    auto store = openStore();
    if (!store->contains(SettingsController::kLocaleKey)) return std::nullopt;
    return store->value(SettingsController::kLocaleKey).toString();
  }

 private:
  // Each test gets its own fixture and so begins with an empty store.
  QTemporaryDir dir_;
};

// The store is empty in each case, since loading writes nothing, so the platform's name alone
// decides. "zh_Hant_TW" is cut at its first "_" and gives "zh".
TEST_F(SettingsControllerTest, FirstStartTakesTheLanguageFromThePlatformLocaleName) {
  const struct {
    const char* platformLocaleName;
    const char* languageCode;
  } cases[] = {
      {"ar_EG", "ar"},
      {"en_US", "en"},
      {"zh_Hant_TW", "zh"},
      // Without "_" the whole name is the code, even written with a hyphen.
      {"en-US", "en-US"},
      {"fr", "fr"},
      // A bare Linux session names no language.
      {"C.UTF-8", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platformLocaleName);
    auto controller = start(QString::fromUtf8(c.platformLocaleName));
    EXPECT_EQ(controller->locale(), QString::fromUtf8(c.languageCode));
    EXPECT_EQ(controller->themeMode(), ThemeMode::Light);
    EXPECT_EQ(storedLocale(), std::nullopt) << "loading must not store a choice";
  }
}

// The name ends at the first "_", "." or "@", so "sr@latin" gives "sr"; a hyphen does not end it.
// "C", "POSIX" and an empty name stand for no language and give English.
TEST(LanguageCodeOfLocaleName, TakesThePartBeforeTheFirstSeparatorAndEnglishForNoLanguage) {
  const struct {
    const char* platformLocaleName;
    const char* languageCode;
  } cases[] = {
      {"C", "en"},
      {"C.UTF-8", "en"},
      {"POSIX", "en"},
      {"", "en"},
      {"en_US.UTF-8", "en"},
      {"ar_EG", "ar"},
      {"fr_FR@euro", "fr"},
      {"de.UTF-8", "de"},
      {"sr@latin", "sr"},
      {"zh_Hant_TW", "zh"},
      // No separator at all: the name is the code, hyphen and all.
      {"en-US", "en-US"},
      {"fr", "fr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platformLocaleName);
    EXPECT_EQ(vexalo::languageCodeOfLocaleName(QString::fromUtf8(c.platformLocaleName)),
              QString::fromUtf8(c.languageCode));
  }
}

TEST_F(SettingsControllerTest, StoredLocaleWinsOverThePlatform) {
  // On a first start "ar_EG" would give "ar", so "en" can only come from the store.
  openStore()->setValue(SettingsController::kLocaleKey, "en");
  EXPECT_EQ(start("ar_EG")->locale(), "en");
}

TEST_F(SettingsControllerTest, ThemeModeFollowsIsDarkMode) {
  const struct {
    const char* name;
    // Empty means that the key is absent from the store, as on a first start.
    std::optional<bool> isDarkMode;
    ThemeMode expected;
  } cases[] = {
      {"absent", std::nullopt, ThemeMode::Light},
      {"false", false, ThemeMode::Light},
      {"true", true, ThemeMode::Dark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // Closed at the end of this block, before the controller opens the same file.
      auto store = openStore();
      if (c.isDarkMode) {
        store->setValue(SettingsController::kDarkModeKey, *c.isDarkMode);
      } else {
        // The cases share one file, so a key set by another case has to be removed for this one to
        // hold wherever it stands in the table.
        store->remove(SettingsController::kDarkModeKey);
      }
    }
    auto controller = start("en_US");
    EXPECT_EQ(controller->getThemeMode(), c.expected);
    EXPECT_EQ(controller->themeMode(), c.expected);
  }
}

TEST_F(SettingsControllerTest, LoadingNotifiesObserversOnce) {
  // Built by hand and not by start, so that the observer is connected before the settings are
  // loaded.
  SettingsController controller("ar_EG");
  int notifications = 0;
  QObject::connect(&controller, &SettingsController::changed, [&] {
    ++notifications;
    EXPECT_EQ(controller.locale(), "ar") << "observers must see the loaded settings";
  });
  // The signal is delivered directly within this call, so the count is final when it returns.
  controller.loadSettings(openStore());
  EXPECT_EQ(notifications, 1);
}

TEST_F(SettingsControllerTest, UpdateLocaleWithTheLanguageInUseDoesNothing) {
  auto controller = start("en_US");
  int notifications = 0;
  QObject::connect(controller.get(), &SettingsController::changed, [&] { ++notifications; });

  // "en_US" has already given "en". Naming it again must neither signal nor store it, so the
  // language goes on following the platform at the next start.
  controller->updateLocale("en");

  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(storedLocale(), std::nullopt);
}

TEST_F(SettingsControllerTest, UpdateLocaleSwitchesAtOnceThenStoresForTheNextStart) {
  auto controller = start("en_US");
  // Begins with a text, so that the nullopt expected below can only have been set by the observer.
  std::optional<QString> storedWhenNotified = QStringLiteral("not notified");
  QString localeWhenNotified;
  int notifications = 0;
  QObject::connect(controller.get(), &SettingsController::changed, [&] {
    ++notifications;
    localeWhenNotified = controller->locale();
    // Reads the store from inside the signal, which is what shows whether the write comes before
    // or after the observers.
    storedWhenNotified = storedLocale();
  });

  controller->updateLocale("ar");

  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(localeWhenNotified, "ar");
  EXPECT_EQ(storedWhenNotified, std::nullopt) << "observers run before the write";
  EXPECT_EQ(storedLocale(), "ar");
  // The platform still names English, so "ar" can only come from the store.
  EXPECT_EQ(start("en_US")->locale(), "ar") << "a restart keeps the choice";

  // Back to the platform's own language: the language in use is now "ar", so this is a change and
  // is stored like any other.
  controller->updateLocale("en");
  EXPECT_EQ(notifications, 2);
  EXPECT_EQ(storedLocale(), "en");
}

TEST_F(SettingsControllerTest, ListingLayoutIsKeptForTheNextStart) {
  using Layout = vexalo::GridTypeForQml::Layout;
  auto controller = start("en_US");
  EXPECT_EQ(controller->listingLayout(), Layout::Horizontal) << "before any choice";
  controller->setListingLayout(Layout::Vertical);
  EXPECT_EQ(controller->listingLayout(), Layout::Vertical);
  EXPECT_EQ(start("en_US")->listingLayout(), Layout::Vertical) << "a restart keeps the choice";

  // Values that name no layout, written by hand or by another version,
  // leave the stored choice alone or fall back to the first layout.
  controller->setListingLayout(7);
  // The 7 was not written over the earlier choice, so a restart still finds Vertical.
  EXPECT_EQ(start("en_US")->listingLayout(), Layout::Vertical);
  // One value too large, one negative and one that is no number; these are put straight into the
  // store, past the setter's check.
  for (const QVariant& stored : {QVariant(7), QVariant(-1), QVariant(QStringLiteral("grid"))}) {
    SCOPED_TRACE(stored.toString().toStdString());
    openStore()->setValue(SettingsController::kListingLayoutKey, stored);
    EXPECT_EQ(start("en_US")->listingLayout(), Layout::Horizontal);
  }
}

namespace {
// Turns the variants into numbers so that whole lists can be compared. A value that is no number
// would become 0, which no expected list holds.
QList<qlonglong> idsOf(const QVariantList& list) {
  QList<qlonglong> ids;
  for (const QVariant& id : list) ids.append(id.toLongLong());
  return ids;
}
}  // namespace

TEST_F(SettingsControllerTest, RecentlyOpenedKeepsTheNewestFirstWithoutRepeats) {
  QList<qlonglong> twentyFive;
  for (qlonglong id = 1; id <= 25; ++id) twentyFive.append(id);
  QList<qlonglong> newestTwenty;
  // From 25 down to 6 makes twenty ids, the length at which the list is cut.
  for (qlonglong id = 25; id >= 6; --id) newestTwenty.append(id);
  // The list after 3 is opened once more: 3, then 25 down to 7. The 3 had already fallen out, so
  // it adds an entry and pushes the 6 off the end.
  QList<qlonglong> threeFirst = newestTwenty;
  threeFirst.removeAll(3);
  threeFirst.prepend(3);
  threeFirst.removeLast();
  const struct {
    const char* name;
    // In the order of opening, oldest first, while expected has the newest first.
    QList<qlonglong> opened;
    QList<qlonglong> expected;
  } cases[] = {
      {"nothing opened", {}, {}},
      {"newest first", {4, 9, 2}, {2, 9, 4}},
      {"an id opened again moves to the front", {4, 9, 2, 9}, {9, 2, 4}},
      {"the same id twice in a row", {5, 5}, {5}},
      {"ids that are no contents'", {0, -3, 7}, {7}},
      {"the oldest go beyond twenty", twentyFive, newestTwenty},
      {"an id that fell out comes back first", twentyFive + QList<qlonglong>{3}, threeFirst},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory for each case, because the list is stored and would otherwise carry over into
    // the next case.
    QTemporaryDir dir;
    auto controller = std::make_unique<SettingsController>("en_US");
    controller->loadSettings(
        std::make_unique<QSettings>(dir.filePath("preferences.ini"), QSettings::IniFormat));
    for (qlonglong id : c.opened) controller->noteContentOpened(id);
    EXPECT_EQ(idsOf(controller->recentlyOpened()), c.expected);

    // The first controller is still alive here, so the list must have been stored as the contents
    // were opened, not when the controller goes away.
    auto restarted = std::make_unique<SettingsController>("en_US");
    restarted->loadSettings(
        std::make_unique<QSettings>(dir.filePath("preferences.ini"), QSettings::IniFormat));
    EXPECT_EQ(idsOf(restarted->recentlyOpened()), c.expected) << "a restart keeps the list";
  }
}

TEST_F(SettingsControllerTest, RecentlyOpenedNotifiesChangesAndSkipsWhatIsNotAnId) {
  auto controller = start("en_US");
  int notifications = 0;
  QObject::connect(controller.get(), &SettingsController::recentlyOpenedChanged,
                   [&] { ++notifications; });
  controller->noteContentOpened(12);
  // 12 is already at the front, so the list stays as it is and no signal is due.
  controller->noteContentOpened(12);
  controller->noteContentOpened(0);
  EXPECT_EQ(notifications, 1) << "only the first call changed the list";

  // Written by hand or by another version.
  openStore()->setValue(
      SettingsController::kRecentlyOpenedKey,
      QVariantList{QStringLiteral("8"), QStringLiteral("book"), 8, -1, QStringLiteral("3")});
  // "8" reads as 8, "book" is no number, the second 8 is a repeat, -1 is no id and "3" reads as 3.
  // What is left keeps its stored order.
  EXPECT_EQ(idsOf(start("en_US")->recentlyOpened()), (QList<qlonglong>{8, 3}));
}

// QML reaches the global controller as a singleton; an engine going away
// must leave it alive for the rest of the program.
TEST(SettingsControllerSingleton, OutlivesTheQmlEngine) {
  // A QPointer becomes null when its object is deleted, which the check after the block relies on.
  QPointer<SettingsController> global = &vexalo::settingsController();
  {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The property keeps what QML found under the singleton's name, so that the test can read it
    // back.
    component.setData("import QtQuick\nimport Vexalo\nItem { property var s: SettingsController }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    // The same object, not a second controller made by the engine.
    EXPECT_EQ(object->property("s").value<QObject*>(), global.data());
  }
  // The engine and its objects are gone by now. Had the engine owned the controller, this pointer
  // would be null.
  EXPECT_FALSE(global.isNull());
}

}  // namespace
