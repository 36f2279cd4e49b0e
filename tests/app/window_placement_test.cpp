// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "settings/settings_controller.h"
#include "settings/window_placement.h"

using namespace vexalo;

namespace {

struct PlacementCase {
  const char* name;
  QRect available;
  std::optional<QRect> stored;
  QRect expected;
};

void PrintTo(const PlacementCase& placement, std::ostream* out) { *out << placement.name; }

}  // namespace

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, OpensWhereItFits) {
  const PlacementCase& c = GetParam();
  const QRect placed = placeWindow(c.available, c.stored);
  EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                << placed.height();
  // Whatever was stored, the window lies wholly on the available area.
  EXPECT_TRUE(c.available.contains(placed));
}

INSTANTIATE_TEST_SUITE_P(
    Placements, WindowPlacementTest,
    ::testing::Values(
        // 1366x768 less a 32-pixel panel: 90 % of it, centred.
        PlacementCase{"small_screen", QRect(0, 32, 1366, 736), std::nullopt, QRect(68, 69, 1229, 662)},
        PlacementCase{"large_screen", QRect(0, 0, 1920, 1080), std::nullopt, QRect(320, 140, 1280, 800)},
        PlacementCase{"kept_place", QRect(0, 0, 1920, 1080), QRect(100, 50, 1000, 700),
                      QRect(100, 50, 1000, 700)},
        // Left on a screen that is gone: brought back whole.
        PlacementCase{"off_screen", QRect(0, 0, 1920, 1080), QRect(2500, 900, 1000, 700),
                      QRect(920, 380, 1000, 700)},
        // Filling a desktop without panels or window manager: as it was.
        PlacementCase{"fills_the_area", QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 768),
                      QRect(0, 0, 1366, 768)},
        PlacementCase{"just_fits_a_larger_screen", QRect(0, 0, 1920, 1080), QRect(554, 312, 1366, 768),
                      QRect(554, 312, 1366, 768)},
        // Fits in size but hangs over the edge: moved on, not shrunk.
        PlacementCase{"over_the_edge", QRect(0, 32, 1366, 736), QRect(200, 100, 1300, 736),
                      QRect(66, 32, 1300, 736)},
        // Left larger than this screen: shrunk to 90 % and kept on it.
        PlacementCase{"too_large", QRect(0, 0, 1366, 768), QRect(-20, -10, 1920, 1080),
                      QRect(0, 0, 1229, 691)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(WindowPlacement, TheControllerKeepsThePlaceAndTheMaximizedState) {
  QTemporaryDir dir;
  SettingsController controller(QStringLiteral("en_US"));
  controller.loadSettings(std::make_unique<QSettings>(dir.filePath(QStringLiteral("p.ini")),
                                                      QSettings::IniFormat));
  EXPECT_FALSE(controller.windowMaximized());
  controller.saveWindowGeometry(QRect(40, 60, 300, 200), true);
  EXPECT_TRUE(controller.windowMaximized());
  // A place that fits any screen comes back as it was left.
  EXPECT_EQ(controller.windowGeometry(), QRect(40, 60, 300, 200));
}
