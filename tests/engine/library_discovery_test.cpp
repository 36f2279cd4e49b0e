// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of the program finding each other's libraries: the announcement's
// TXT record, on every system. (Two copies announcing and browsing through a
// real Avahi daemon: library_discovery_avahi_test.cpp.)
#include "share/library_discovery.h"

#include <gtest/gtest.h>

using namespace vexalo;

namespace {

std::vector<std::string> manyLanguages(int count) {
  std::vector<std::string> languages;
  for (int i = 0; i < count; ++i) languages.push_back("l" + std::to_string(1000 + i));
  return languages;
}

TEST(AnnouncementTxt, SaysNameVersionAndLanguagesInEntriesADnsRecordHolds) {
  struct Case {
    const char* what;
    LibraryAnnouncement announcement;
    std::vector<std::string> expectedLanguages;
  };
  const std::vector<Case> cases = {
      {"a few", {"Lab 1", 8471, "0.1.0", {"fr", "en", "ar"}}, {"ar", "en", "fr"}},
      {"none", {"Lab 1", 8471, "0.1.0", {}}, {}},
      {"a hundred, over several entries", {"Lab 1", 8471, "0.1.0", manyLanguages(100)}, manyLanguages(100)},
      {"a comma or an empty abbreviation is left out", {"Lab 1", 8471, "0.1.0", {"fr", "", "x,y"}}, {"fr"}},
  };
  for (const Case& c : cases) {
    const auto entries = announcementTxt(c.announcement);
    for (const std::string& entry : entries) EXPECT_LE(entry.size(), 255u) << c.what;
    NeighbourLibrary library;
    readAnnouncementTxt(entries, library);
    EXPECT_EQ(library.name, "Lab 1") << c.what;
    EXPECT_EQ(library.version, "0.1.0") << c.what;
    EXPECT_EQ(library.languages, c.expectedLanguages) << c.what;
    // The entries may come back in any order.
    std::vector<std::string> reversed(entries.rbegin(), entries.rend());
    NeighbourLibrary again;
    readAnnouncementTxt(reversed, again);
    EXPECT_EQ(again, library) << c.what;
  }
  const auto long_name = announcementTxt({std::string(400, 'n'), 1, "v", {}});
  EXPECT_EQ(long_name.front().size(), 255u);
  // What a record from elsewhere holds beyond its words is passed over.
  NeighbourLibrary library{"service", "http://10.0.0.2:8471", "", {"fr"}};
  readAnnouncementTxt({"noise", "other=1", "languagesX=de", "name="}, library);
  EXPECT_EQ(library, (NeighbourLibrary{"service", "http://10.0.0.2:8471", "", {"fr"}}));
}

}  // namespace
