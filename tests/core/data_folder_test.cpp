// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "utils/data_folder.h"

using namespace vexalo;

// Checks that the data folder is the application's id under an absolute XDG data folder, otherwise
// under .local/share of an absolute home folder, and empty text when neither is absolute; a
// trailing slash isn't doubled, so "/" gives "/org.example.App".
TEST(PerUserDataFolder, FollowsTheXdgRuleAndRefusesRelativeFolders) {
  struct Case {
    std::string xdgDataHome, home, expected;
  };
  const std::vector<Case> cases = {
      {"/data/amal", "/home/amal", "/data/amal/org.example.App"},
      {"/data/amal/", "/home/amal", "/data/amal/org.example.App"},
      {"", "/home/amal", "/home/amal/.local/share/org.example.App"},
      {"", "/home/amal/", "/home/amal/.local/share/org.example.App"},
      {"share", "/home/amal", "/home/amal/.local/share/org.example.App"},  // relative: ignored
      {"/", "/home/amal", "/org.example.App"},
      {"/data/مكتبة عامة", "", "/data/مكتبة عامة/org.example.App"},
      {"", "", ""},
      {"share", "home/amal", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(perUserDataFolder(c.xdgDataHome, c.home, "org.example.App"), c.expected)
        << "XDG_DATA_HOME=" << c.xdgDataHome << " HOME=" << c.home;
}
