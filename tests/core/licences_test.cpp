// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/licences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vexalo::licences {
namespace {

std::vector<std::string> namesOf(Program program, System system) {
  std::vector<std::string> names;
  for (const ThirdPartyPart& part : partsOf(program, system)) names.emplace_back(part.name);
  return names;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Which program carries what on which system: the Windows build links its
// libraries statically (so their notices travel with it), Linux takes them
// from Debian; only the desktop has Qt, mpv and the icon fonts. The Linux
// lists are checked against packaging/copyright by the packaging test; the
// Windows one only here and under Wine.
TEST(Licences, EachProgramListsWhatItCarriesOnEachSystem) {
  struct Case {
    const char* what;
    Program program;
    System system;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::vector<Case> cases = {
      {"desktop, Linux", kDesktop, kLinux,
       {"Qt 6", "libmpv", "Line Awesome", "Font Awesome Free", "Noto Sans", "Avahi", "PDF.js", "OpenJPEG"},
       {"zlib", "MinGW-w64 runtime"}},
      {"library program, Linux", kLibraryProgram, kLinux,
       {"nlohmann-json", "Mustache (kainjow)", "Avahi", "ICU", "Noto Sans Arabic"},
       {"Qt 6", "libmpv", "Line Awesome", "Noto Sans", "zlib"}},
      {"library program, Windows", kLibraryProgram, kWindows,
       {"zlib", "ICU", "libcurl", "SQLite", "MinGW-w64 runtime", "GCC runtime libraries", "PDF.js"},
       {"Qt 6", "Avahi", "Font Awesome Free"}},
  };
  for (const Case& c : cases) {
    const auto names = namesOf(c.program, c.system);
    for (const auto& name : c.present) EXPECT_TRUE(has(names, name)) << c.what << " lacks " << name;
    for (const auto& name : c.absent) EXPECT_FALSE(has(names, name)) << c.what << " lists " << name;
    for (const ThirdPartyPart& part : partsOf(c.program, c.system)) {
      EXPECT_FALSE(part.licence.empty()) << part.name;
      EXPECT_FALSE(part.copyright.empty()) << part.name;
      EXPECT_EQ(part.noticeEnglish.empty(), part.noticeArabic.empty()) << part.name << ": a notice in one language only";
    }
  }
}

// The texts' places follow the system: Debian's common licences and the
// installed copyright file, or the licences folder beside the Windows program.
TEST(Licences, VersionTextNamesWhereTheLicenceIsOnEachSystem) {
  const std::string onLinux = versionText(kLibraryProgram, "vexalo-library", "1.2.3", kLinux);
  const std::string onWindows = versionText(kLibraryProgram, "vexalo-library", "1.2.3", kWindows);
  EXPECT_EQ(onLinux.substr(0, onLinux.find('\n')), "vexalo-library 1.2.3");
  EXPECT_NE(onLinux.find("/usr/share/common-licenses/GPL-3"), std::string::npos) << onLinux;
  EXPECT_NE(onLinux.find("/doc/vexalo-desktop/copyright"), std::string::npos) << onLinux;
  EXPECT_NE(onWindows.find("licenses\\COPYING.txt"), std::string::npos) << onWindows;
  EXPECT_EQ(onWindows.find("/usr/share"), std::string::npos) << onWindows;
  // Long notices are wrapped, never cut.
  const std::string desktop = versionText(kDesktop, "vexalo-desktop", "1.2.3", kLinux);
  std::size_t start = 0;
  while (start < desktop.size()) {
    const std::size_t end = desktop.find('\n', start);
    EXPECT_LE(end - start, 100u) << desktop.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_NE(desktop.find("modified build of Qt of your own."), std::string::npos) << desktop;
}

}  // namespace
}  // namespace vexalo::licences
