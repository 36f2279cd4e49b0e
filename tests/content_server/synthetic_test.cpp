// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "test_support.h"

namespace vexalo::content_server {
namespace {

using nlohmann::json;

// Serves generated corpora of a chosen size and compares the listings and downloads with what the
// sizes promise. Each test starts its own server through startSynthetic, reads ids and addresses
// from the JSON pages, and requests the files they name. Expected bytes are not stored anywhere:
// fillSyntheticBytes makes them again from the seed of a content id and a file number, where 0 is
// the picture and attachments count from 1.
std::unique_ptr<ContentServer> startSynthetic(SyntheticCorpus sizes) {
  Options options;
  options.content = sizes;
  auto server = std::make_unique<ContentServer>(std::move(options));
  server->start();
  return server;
}

// A set, so the order in which the server lists the languages does not matter.
std::set<std::string> languageCodes(const json& languages) {
  std::set<std::string> codes;
  for (const auto& language : languages["data"]) codes.insert(language["abr"].get<std::string>());
  return codes;
}

TEST(SyntheticCorpus, ListsItsLanguagesAndAlwaysArabic) {
  auto one = startSynthetic({.languages = 1, .contentsPerAudience = 1});
  EXPECT_EQ(languageCodes(testing::getJson(*one, "/en/Api/languages")),
            (std::set<std::string>{"en", "ar"}));
  // Arabic is among the three here, whereas a corpus of one language lists it in addition to
  // English.
  auto three = startSynthetic({.languages = 3, .contentsPerAudience = 1});
  const json languages = testing::getJson(*three, "/ar/Api/languages");
  EXPECT_EQ(languageCodes(languages), (std::set<std::string>{"en", "ar", "fr"}));
  for (const auto& language : languages["data"]) {
    for (const char* key : {"name_ar", "name_en", "abr", "locale", "language_order",
                            "original_name", "muslim_slang", "non_muslim_slang"}) {
      EXPECT_TRUE(language.contains(key)) << key;
    }
  }
}

// At 20 contents a page, 20000 contents fill exactly 1000 pages. The test samples pages from the
// start, the middle and just before the end instead of reading them all.
TEST(SyntheticCorpus, TwentyThousandContentsPageToTheEnd) {
  auto server = startSynthetic({.languages = 2, .contentsPerAudience = 20000});
  const std::string muslim = "/en/Api/internal-content?lang=en&q=muslim&last_content_id=null";
  const std::string other = "/en/Api/internal-content?lang=en&last_content_id=null";

  std::set<int> muslimIds, otherIds;
  // All four pages lie before the last one, so each is full and has a "next" link.
  for (const int page : {1, 2, 500, 999}) {
    const json body = testing::getJson(*server, muslim + "&page=" + std::to_string(page));
    ASSERT_EQ(body["data"].size(), 20u) << page;
    EXPECT_EQ(body["meta"]["current_page"], page);
    EXPECT_EQ(body["meta"]["total"], 20000);
    EXPECT_TRUE(body["links"]["next"].is_string());
    for (const auto& content : body["data"]) {
      muslimIds.insert(content["id"].get<int>());
      EXPECT_EQ(content["language_abr"], "en");
      EXPECT_EQ(content["categories"][0]["source_id"], kMuslimCategory);
      EXPECT_TRUE(content["attachments"].empty());
    }
    for (int id :
         testing::ids(testing::getJson(*server, other + "&page=" + std::to_string(page)))) {
      otherIds.insert(id);
    }
  }
  // Four pages of 20 give 80 distinct ids; a content repeated across pages would make the set
  // smaller.
  EXPECT_EQ(muslimIds.size(), 80u);
  EXPECT_EQ(otherIds.size(), 80u);
  // The two audiences have separate contents here, so no id may turn up in both samples.
  for (int id : muslimIds) EXPECT_EQ(otherIds.count(id), 0u) << id;

  // The total divides evenly, so the last page is full as well, and only the null link shows that
  // it is the last.
  const json last = testing::getJson(*server, muslim + "&page=1000");
  EXPECT_EQ(last["data"].size(), 20u);
  EXPECT_TRUE(last["links"]["next"].is_null());
  // A page past the end, like a language the corpus lacks, is an empty list and not an error.
  EXPECT_TRUE(testing::getJson(*server, muslim + "&page=1001")["data"].empty());
  EXPECT_TRUE(testing::getJson(*server, "/en/Api/internal-content?lang=de")["data"].empty());
}

TEST(SyntheticCorpus, LaterUpdateDatesListFewerContents) {
  auto server = startSynthetic({.languages = 1, .contentsPerAudience = 5000});
  // The date goes into the address as it stands, so callers write its space as "%20". Reading
  // "total" from the metadata avoids walking the pages.
  auto total = [&](const std::string& date) {
    return testing::getJson(*server, "/en/Api/internal-content?lang=en&q=muslim&update_date=" +
                                         date + "&last_content_id=null")["meta"]["total"]
        .get<int>();
  };
  const int early = total("2000-01-01%2000:00:00");
  const int middle = total("2024-01-02%2012:00:00");
  const int late = total("2100-01-01%2000:00:00");
  EXPECT_EQ(early, 5000);
  // The middle date must split the corpus: some contents are listed, but not all 5000. The exact
  // number is left open.
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, early);
  EXPECT_EQ(late, 0);
}

// Finds the "VmRSS:" line and reads the number after those six characters; stol skips the blanks
// and stops before the unit. Where the file cannot be read the result is 0, so the difference of
// two readings is 0 too.
long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Announces files of 1 GiB, reads only the start of one and checks that memory does not grow with
// the announced size.
TEST(SyntheticCorpus, AttachmentsAreStreamedWithTheirFullLength) {
  constexpr std::uint64_t kGigabyte = 1ULL << 30;
  auto server = startSynthetic({.languages = 1,
                                .contentsPerAudience = 3,
                                .attachmentsPerContent = 2,
                                .attachmentBytes = kGigabyte});
  const json page = testing::getJson(*server, "/en/Api/internal-content?lang=en&q=muslim");
  ASSERT_EQ(page["data"].size(), 3u);
  // The second content and its second attachment, so that a mistake in either number would show in
  // the path or in the bytes.
  const json& attachments = page["data"][1]["attachments"];
  ASSERT_EQ(attachments.size(), 2u);
  EXPECT_EQ(attachments[1]["size"], kGigabyte);
  const std::string url = attachments[1]["url"];
  ASSERT_EQ(url.rfind(server->baseUrl() + "/storage/", 0), 0u) << url;
  const std::string target = url.substr(server->baseUrl().size());

  auto client = testing::clientFor(*server);
  // HEAD gives the full length without moving the gigabyte.
  const auto head = client.Head(target);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(kGigabyte));

  // Read the first 8 MiB of the gigabyte and hang up: the bytes are the
  // generator's, and the server never held the file.
  const long before = residentKilobytes();
  std::string received;
  std::string declared;
  client.Get(
      target,
      [&](const httplib::Response& response) {
        declared = response.get_header_value("Content-Length");
        return true;
      },
      [&](const char* data, std::size_t length) {
        received.append(data, length);
        // Returning false ends the download. Pieces come in sizes the client chooses, so a little
        // more than 8 MiB may have arrived.
        return received.size() < (8u << 20);
      });
  EXPECT_EQ(declared, std::to_string(kGigabyte));
  ASSERT_GE(received.size(), 8u << 20);
  // Sized by what arrived, not by the 8 MiB limit, so the last piece is compared in full.
  std::string expected(received.size(), '\0');
  const int contentId = page["data"][1]["id"];
  // The file number is 2 because files count from 1, while index 1 in the JSON array counts from
  // 0.
  fillSyntheticBytes(syntheticFileSeed(contentId, 2), 0, expected.data(), expected.size());
  EXPECT_TRUE(received == expected);
  // Client and server share this process, so the growth includes received and expected, over 8 MiB
  // each. The limit of 200 MiB leaves room for them and is still far below the 1 GiB file.
  EXPECT_LT(residentKilobytes() - before, 200 * 1024);

  // In turn: a content that does not exist, an attachment past the second, number 0, an id that is
  // no number, and a wrong suffix.
  for (const std::string missing :
       {"/storage/synthetic/999/1.bin", "/storage/synthetic/1/3.bin", "/storage/synthetic/1/0.bin",
        "/storage/synthetic/x/1.bin", "/storage/synthetic/1/1.pdf"}) {
    const auto got = client.Head(missing);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 404) << missing;
  }
}

// The size is odd, so no even block size divides it and the end of the file has to be cut to
// length.
TEST(SyntheticCorpus, SmallAttachmentArrivesWhole) {
  auto server = startSynthetic({.languages = 1,
                                .contentsPerAudience = 1,
                                .attachmentsPerContent = 1,
                                .attachmentBytes = 3'000'001});
  const json page = testing::getJson(*server, "/en/Api/internal-content?lang=en");
  const std::string url = page["data"][0]["attachments"][0]["url"];
  const auto got = testing::clientFor(*server).Get(url.substr(server->baseUrl().size()));
  ASSERT_TRUE(got);
  ASSERT_EQ(got->body.size(), 3'000'001u);
  std::string expected(got->body.size(), '\0');
  fillSyntheticBytes(syntheticFileSeed(page["data"][0]["id"].get<int>(), 1), 0, expected.data(),
                     expected.size());
  EXPECT_TRUE(got->body == expected);
}

TEST(SyntheticCorpus, PicturesComeOnlyWhenAskedFor) {
  auto without = startSynthetic({.languages = 1, .contentsPerAudience = 1});
  EXPECT_TRUE(testing::getJson(*without, "/en/Api/internal-content?lang=en")["data"][0]["image"].is_null());
  // The picture's address is not served either when the listing gives no picture.
  EXPECT_EQ(testing::clientFor(*without).Get("/storage/synthetic/1/picture.jpg")->status, 404);

  auto with = startSynthetic({.languages = 1, .contentsPerAudience = 2, .pictureBytes = 5000});
  const json page = testing::getJson(*with, "/en/Api/internal-content?lang=en");
  const int id = page["data"][1]["id"].get<int>();
  EXPECT_EQ(page["data"][1]["image"], "synthetic/" + std::to_string(id) + "/picture.jpg");
  const auto got = testing::clientFor(*with).Get("/storage/synthetic/" + std::to_string(id) + "/picture.jpg");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->get_header_value("Content-Type"), "image/jpeg");
  std::string expected(5000, '\0');
  // File number 0 is the picture's, so its bytes have a seed apart from those of the attachments.
  fillSyntheticBytes(syntheticFileSeed(id, 0), 0, expected.data(), expected.size());
  EXPECT_TRUE(got->body == expected);
}

// With seven contents and every third one chosen, positions 0, 3 and 6 carry an attachment and the
// other four do not. Both audiences are checked, as the count starts again at 0 for each.
TEST(SyntheticCorpus, AttachmentsOnEveryNthContentOnly) {
  auto server = startSynthetic({.languages = 1, .contentsPerAudience = 7, .attachmentsPerContent = 1,
                                .attachmentBytes = 10, .attachmentEvery = 3});
  for (const char* audience : {"&q=muslim", ""}) {
    const json page = testing::getJson(*server, std::string("/en/Api/internal-content?lang=en") + audience);
    ASSERT_EQ(page["data"].size(), 7u);
    for (std::size_t n = 0; n < 7; ++n) {
      const int id = page["data"][n]["id"].get<int>();
      const bool carries = n % 3 == 0;
      EXPECT_EQ(page["data"][n]["attachments"].size(), carries ? 1u : 0u) << "content " << id;
      // The listing and the storage must agree: a content listed without an attachment has no file
      // under that address.
      EXPECT_EQ(testing::clientFor(*server).Get("/storage/synthetic/" + std::to_string(id) + "/1.bin")->status,
                carries ? 200 : 404)
          << "content " << id;
    }
  }
}

}  // namespace
}  // namespace vexalo::content_server
