// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "utils/route_utils.h"

using namespace vexalo;

TEST(RouteHelper, BuildsShareLinksSegmentBySegment) {
  struct Case {
    std::optional<std::string> locale, page, id;
    RouteHelper::Params params;
    std::string expectedTail;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, std::nullopt, {}, ""},
      {"en", std::nullopt, std::nullopt, {}, "/en"},
      {"ar", "content", "42", {}, "/ar/content/42"},
      {"fr", "discover-islam", "7", {{"desired_lang", "ar"}}, "/fr/discover-islam/7?desired_lang=ar"},
      {"de",
       "muslims",
       std::nullopt,
       {{"content_lang", "ar"}, {"real_lang", "de"}, {"real_lang_name", "الألمانية"}},
       "/de/muslims?content_lang=ar&real_lang=de&real_lang_name=الألمانية"},
      {std::nullopt, "learn-islam", std::nullopt, {}, "/learn-islam"},
      // Nothing is percent-encoded, spaces and reserved characters included.
      {"en", "content", "a b", {{"q", "x&y"}}, "/en/content/a b?q=x&y"},
      // A pair with empty parts still counts as a pair.
      {"en", std::nullopt, std::nullopt, {{"", ""}}, "/en?="},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RouteHelper::buildRoute(c.locale, c.page, c.id, c.params),
              RouteHelper::domain() + c.expectedTail)
        << c.expectedTail;
}

TEST(RouteHelper, AnEmptyPairListAddsNoQuery) {
  EXPECT_EQ(RouteHelper::buildRoute("en", "content", "1", {}),
            RouteHelper::buildRoute("en", "content", "1"));
  EXPECT_EQ(RouteHelper::buildRoute("en", "content", "1").find('?'), std::string::npos);
}

TEST(RouteHelper, DomainIsTheServerBaseWithoutATrailingSlash) {
  ASSERT_FALSE(RouteHelper::domain().empty());
  EXPECT_NE(RouteHelper::domain().back(), '/');
}
