// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "api/http.h"
#include "utils/file_names.h"

using namespace vexalo;

// Pins down how a file name is taken from a reference, with nothing returned when the last segment
// is unfit as a name, and how an address is percent-encoded.
TEST(SafeFileName, KeepsTheLastSegmentUnlessItCouldLeaveItsFolder) {
  // The NUL case passes its length because a plain literal would end before the NUL and leave the
  // acceptable name "a".
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"http://host/storage/contents/a%20b.pdf", "a%20b.pdf"},  // escapes stay as they are
      {"images/cover.png", "cover.png"},
      {"cover.png", "cover.png"},
      {"http://host/files/", std::nullopt},          // empty name
      {"http://host/files/..", std::nullopt},
      {"http://host/files/.", std::nullopt},
      {"http://host/files/..\\..\\evil.exe", std::nullopt},
      {"http://host/files/C:evil", std::nullopt},
      {std::string("http://host/a\0b", 14), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [reference, expected] : cases) EXPECT_EQ(safeFileName(reference), expected) << reference;
}

TEST(EncodeAddress, EncodesOnlyWhatMayNotStandInAnAddress) {
  EXPECT_EQ(encodeAddress("http://h/en/Api/internal-content?lang=en&update_date=2024-05-01 09:30:12"
                          "&last_content_id=null"),
            "http://h/en/Api/internal-content?lang=en&update_date=2024-05-01%2009:30:12"
            "&last_content_id=null");
  // Each of the four letters is two bytes in UTF-8, hence eight escapes.
  EXPECT_EQ(encodeAddress("http://h/storage/كتاب.pdf"),
            "http://h/storage/%D9%83%D8%AA%D8%A7%D8%A8.pdf");
  // An existing escape is kept; encoding its percent sign again would give %2520.
  EXPECT_EQ(encodeAddress("http://h/a%20b?x=1"), "http://h/a%20b?x=1");
}
