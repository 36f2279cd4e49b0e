// SPDX-License-Identifier: GPL-3.0-or-later
#include "theme/app_theme.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "settings/settings_controller.h"

namespace {

// Checks the shades derived from an accent colour and the theme chosen by the stored dark mode
// setting. Colours are compared as upper case "#AARRGGBB" text, so a wrong alpha fails as well as
// a wrong shade. The theme test sends the setting through a SettingsController, on which the
// AppTheme is built, before it looks at the current theme.
QString hex(const QColor& color) { return color.name(QColor::HexArgb).toUpper(); }

TEST(AccentColor, ShadesOfTheBrandGreen) {
  // 0x0A8270 is (10, 130, 112). Toward black by p %: c * (100 - p) / 100;
  // toward white: c + (255 - c) * p / 100; halves round up (8.5 -> 9).
  const vexalo::AccentColor accent(QColor::fromRgba(0xFF0A8270));
  // Here p is 38: 10 * 62 / 100 = 6.2 gives 06, 80.6 rounds to 81 (0x51) and 69.44 to 69 (0x45).
  EXPECT_EQ(hex(accent.darkest()), "#FF065145");  // (6.2, 80.6, 69.44)
  EXPECT_EQ(hex(accent.darker()), "#FF075B4E");   // (7, 91, 78.4)
  EXPECT_EQ(hex(accent.dark()), "#FF096F5F");     // (8.5, 110.5, 95.2)
  EXPECT_EQ(hex(accent.normal()), "#FF0A8270");
  // Here p is 15: 10 + 245 * 15 / 100 = 46.75 rounds to 47 (0x2F).
  EXPECT_EQ(hex(accent.light()), "#FF2F9585");     // (46.75, 148.75, 133.45)
  EXPECT_EQ(hex(accent.lighter()), "#FF54A89B");   // (83.5, 167.5, 154.9)
  EXPECT_EQ(hex(accent.lightest()), "#FF67B2A6");  // (103.1, 177.5, 166.34)
}

TEST(AppTheme, CurrentThemeFollowsTheThemeMode) {
  const struct {
    const char* name;
    bool isDarkMode;
    bool dark;
  } cases[] = {{"light", false, false}, {"dark", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    auto store = std::make_unique<QSettings>(dir.filePath("preferences.ini"), QSettings::IniFormat);
    store->setValue(vexalo::SettingsController::kDarkModeKey, c.isDarkMode);
    vexalo::SettingsController settings("en_US");
    vexalo::AppTheme theme(settings);
    // Loaded after the theme is built, so the theme must pick up a choice that arrives later than
    // its own construction.
    settings.loadSettings(std::move(store));

    vexalo::ThemeData* current = theme.current();
    // Compares pointers: current() must hand out one of the theme's own two objects.
    ASSERT_EQ(current, c.dark ? theme.darkTheme() : theme.lightTheme());
    EXPECT_EQ(current->isDark(), c.dark);
    if (c.dark) {
      // The style's own dark look: no font of ours, no button styles.
      EXPECT_NE(current->font().resolveMask() & QFont::FamiliesResolved, QFont::FamiliesResolved);
      EXPECT_EQ(current->defaultButton(), nullptr);
      EXPECT_NE(current->accent(), QColor::fromRgba(vexalo::AppTheme::kAccent));
    } else {
      EXPECT_EQ(current->font().families(), QStringList{"Janna-LT"});
      EXPECT_EQ(current->accent(), QColor::fromRgba(vexalo::AppTheme::kAccent));
      ASSERT_NE(current->defaultButton(), nullptr);
      EXPECT_EQ(current->defaultButton()->backgroundColor, current->accent());
    }
  }
}

}  // namespace
