// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "models/content.h"

using namespace vexalo;

// Checks how a Content becomes a database row and a line of text, and how a Value becomes text or
// a whole number. The Content tests set a few fields and compare the complete column list or the
// complete string, so unset fields have to appear as nulls and a changed order or spelling fails.
TEST(Content, ToMapHasAll27ColumnsInTableOrderEvenWhenUnset) {
  Content content;
  content.id = 3;
  content.name = "Book";
  content.originalItem = 1;
  content.ratingCount = 0;
  content.contentOrder = "12";

  // The same names in the same order as the contents table in the contract of database_test.cpp; a
  // new column has to be added in both places.
  const std::vector<std::string> expected = {
      "id", "name", "name_ar", "image", "original_item", "is_featured", "source_content_id",
      "source_language_id", "translated_id", "impression_count", "rating_count", "language_id",
      "content_type_id", "content_status_id", "priority_id", "content_source_id", "age_group_id",
      "targeted_group_id", "avg_rating", "version", "version_info", "description",
      "description_ar", "full_description", "non_muslim_order", "content_order", "locale"};
  Row row = content.toMap();
  // Stops the test on a different size, because the loop below indexes the row by the expected
  // positions.
  ASSERT_EQ(row.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(row.columns()[i].first, expected[i]);
  EXPECT_EQ(row["id"], Value(3));
  // The order was set as text and has to stay text, not turn into the number 12.
  EXPECT_EQ(row["content_order"], Value("12"));
  EXPECT_TRUE(row["name_ar"].isNull());
  EXPECT_TRUE(row["locale"].isNull());
}

TEST(Content, TextFormNamesEveryFieldButTheArabicNameAndTheOrders) {
  Content content;
  content.id = 7;
  content.name = "N";
  // The Arabic name and the content order are set on purpose: their absence from the text below
  // then can't be explained by empty fields.
  content.name_ar = "ع";
  content.isFeatured = 1;
  content.contentOrder = "9";
  content.description = "d";
  content.locale = "fr";
  EXPECT_EQ(content.toString(),
            "Content{id: 7, name: N, image: null, originalItem: null,isFeatured: 1, "
            "sourceContentID: null, soureceLanguageID: null, translatedID: null, "
            "impressionCount: null, ratingCount: null, languageID: null, contentTypeID: null, "
            "contentStatusID: null, priorityID: null, contentSourceID: null, ageGroupID: null, "
            "targetedGroupID: null, avgRating: null, version: null, versionInfo: null, "
            "description: d, description_ar: null, fullDescription: null, locale: fr}");
}

TEST(Value, TextFormsAndWholeNumbersOfServerValues) {
  // A whole double keeps its ".0", so 3.0 and the integer 3 read differently, and a very large one
  // switches to an exponent.
  const std::vector<std::pair<Value, std::string>> texts = {
      {Value(), "null"},     {Value(42), "42"},        {Value(-7), "-7"},
      {Value(3.0), "3.0"},   {Value(3.5), "3.5"},      {Value(0.1), "0.1"},
      {Value("x y"), "x y"}, {Value(1e20), "1e+20"},
  };
  for (const auto& [value, text] : texts) EXPECT_EQ(value.toString(), text);

  // A conversion takes the entire value or nothing: "14" and 2.0 give numbers, while 2.5, "7
  // days", empty text and null give no number instead of a rounded or partial one.
  const std::vector<std::pair<Value, std::optional<std::int64_t>>> numbers = {
      {Value(7), 7},          {Value("14"), 14},       {Value("0"), 0},
      {Value(2.0), 2},        {Value(2.5), std::nullopt}, {Value("7 days"), std::nullopt},
      {Value(""), std::nullopt}, {Value(), std::nullopt},
  };
  for (const auto& [value, number] : numbers) EXPECT_EQ(value.toInt(), number) << value.toString();
}
