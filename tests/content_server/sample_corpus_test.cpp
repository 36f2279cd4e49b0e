// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "test_support.h"

namespace vexalo::content_server {
namespace {

using nlohmann::json;

// The sample corpus as the build assembled it, served: what someone running
// the program without options gets.
class SampleCorpus : public ::testing::Test {
 protected:
  // Skipping here also skips the test body, so the tests can use server without a null check: when
  // they run, it has been started.
  void SetUp() override {
#ifndef VEXALO_SAMPLE_CORPUS_DIR
    GTEST_SKIP() << "the sample corpus is not built (ffmpeg, ps2pdf or convert missing)";
#else
    Options options;
    options.content = Corpus::load(VEXALO_SAMPLE_CORPUS_DIR);
    server = std::make_unique<ContentServer>(std::move(options));
    server->start();
#endif
  }

  // Every content of one language and audience, following the pages.
  std::vector<json> allContents(const std::string& language, bool muslim, int* pages = nullptr) {
    // The first request names no page; each later one uses the address the server gave as "next",
    // so the links are tested along with the contents.
    std::vector<json> contents;
    std::string target = "/en/Api/internal-content?lang=" + language + (muslim ? "&q=muslim" : "") +
                         "&last_content_id=null";
    for (int page = 1;; ++page) {
      const json body = testing::getJson(*server, target);
      // Anything but an object ends the walk with what was gathered so far and leaves pages
      // untouched, which is why the caller sets it to 0 first.
      if (!body.is_object()) break;
      for (const auto& content : body["data"]) contents.push_back(content);
      // A null "next" marks the last page, so page is then the number of pages read.
      if (body["links"]["next"].is_null()) {
        if (pages) *pages = page;
        break;
      }
      target = body["links"]["next"].get<std::string>().substr(server->baseUrl().size());
    }
    return contents;
  }

  // GoogleTest builds a new fixture for each test, so each one gets its own server.
  std::unique_ptr<ContentServer> server;
};

// Collects the declared languages, types and priorities first, then walks every listing and holds
// each content against them.
TEST_F(SampleCorpus, CoversTheLanguagesTypesAndAudiences) {
  const json languages = testing::getJson(*server, "/en/Api/languages")["data"];
  std::set<std::string> codes;
  for (const auto& language : languages) {
    codes.insert(language["abr"].get<std::string>());
    EXPECT_EQ(language["locale"], "ar");  // the client looks its languages up under "ar"
  }
  for (const char* code : {"ar", "en", "fr"}) EXPECT_EQ(codes.count(code), 1u) << code;

  std::set<std::string> typeKeys, priorityNames, typesSeen;
  for (const auto& type : testing::getJson(*server, "/en/Api/content-types")) {
    typeKeys.insert(type["key"].get<std::string>());
  }
  for (const auto& priority : testing::getJson(*server, "/en/Api/get-priorities")) {
    priorityNames.insert(priority["name"].get<std::string>());
  }
  EXPECT_EQ(typeKeys, (std::set<std::string>{"books", "articles", "audios", "videos", "apps"}));

  bool spansTwoPages = false, inBothAudiences = false;
  for (const std::string& code : codes) {
    // Made anew for each language, so only a content listed to both audiences of the same language
    // counts as shared.
    std::set<int> muslimIds;
    // The order matters: the muslim pass fills muslimIds and the other pass looks its ids up
    // there. Reversed, the set would still be empty at the lookup and inBothAudiences would stay
    // false.
    for (const bool muslim : {true, false}) {
      int pages = 0;
      const auto contents = allContents(code, muslim, &pages);
      EXPECT_FALSE(contents.empty()) << code << (muslim ? " muslim" : " non-muslim");
      // One listing of two pages or more is enough; it proves that the sample exercises the "next"
      // links.
      spansTwoPages = spansTwoPages || pages >= 2;
      for (const auto& content : contents) {
        SCOPED_TRACE(content["name"].get<std::string>());
        EXPECT_EQ(content["language_abr"], code);
        typesSeen.insert(content["content_type"].get<std::string>());
        EXPECT_EQ(typeKeys.count(content["content_type"]), 1u);
        EXPECT_EQ(priorityNames.count(content["priority"]), 1u);
        EXPECT_TRUE(content["name_ar"].is_string());
        EXPECT_TRUE(content["authors"].is_object());
        EXPECT_TRUE(content["attachments"].is_array());
        const int id = content["id"];
        if (muslim)
          muslimIds.insert(id);
        else
          inBothAudiences = inBothAudiences || muslimIds.count(id) == 1;
      }
    }
  }
  // The check in the loop shows that each type used is declared; this equality adds that each
  // declared type is used at least once.
  EXPECT_EQ(typesSeen, typeKeys);
  EXPECT_TRUE(spansTwoPages);
  EXPECT_TRUE(inBothAudiences);
}

// Walks the listings as a client would and fetches each file they name, comparing its first bytes
// with the kind that its suffix or "extension" claims.
TEST_F(SampleCorpus, EveryFileItNamesIsServedAndOfItsKind) {
  // The first bytes each kind of file starts with.
  const std::map<std::string, std::vector<std::pair<std::size_t, std::string>>> signatures = {
      {"PDF", {{0, "%PDF-"}}},   {"MP4", {{4, "ftyp"}}},         {"DOCX", {{0, "PK\x03\x04"}}},
      {"png", {{0, "\x89PNG"}}}, {"jpg", {{0, "\xFF\xD8\xFF"}}},
  };
  auto client = testing::clientFor(*server);
  // A failed ASSERT inside the lambda returns only from the lambda, so the loops go on and the
  // remaining files are still checked.
  auto check = [&](const std::string& target, const std::string& kind) {
    SCOPED_TRACE(target);
    const auto got = client.Get(target);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->status, 200);
    ASSERT_FALSE(got->body.empty());
    // MP3 has two valid beginnings, so it is handled before the table, which requires every
    // signature listed for a kind. The mask 0xE0 keeps the top three bits of the second byte,
    // which are all set in a frame header: 0xFB & 0xE0 is 0xE0.
    if (kind == "MP3") {
      // An ID3 tag or a bare MPEG audio frame.
      EXPECT_TRUE(got->body.rfind("ID3", 0) == 0 ||
                  (static_cast<unsigned char>(got->body[0]) == 0xFF &&
                   (static_cast<unsigned char>(got->body[1]) & 0xE0) == 0xE0));
      return;
    }
    const auto found = signatures.find(kind);
    ASSERT_NE(found, signatures.end()) << "unexpected kind " << kind;
    // The offset is where the signature sits: "ftyp" of an MP4 is compared with bytes 4 to 7, not
    // with the start.
    for (const auto& [offset, magic] : found->second) {
      EXPECT_EQ(got->body.compare(offset, magic.size(), magic), 0);
    }
  };

  // Counted so that the test cannot pass on empty listings, where the loops would check nothing.
  int files = 0, links = 0, outsideImages = 0;
  for (const std::string language : {"ar", "en", "fr", "es"}) {
    for (const bool muslim : {true, false}) {
      for (const auto& content : allContents(language, muslim)) {
        if (content["image"].is_string()) {
          const std::string image = content["image"];
          // An image on this outside host is only counted, never requested.
          if (image.find("external-media.invalid") != std::string::npos) {
            ++outsideImages;
          } else {
            // The image is a path below storage, and its kind is what follows the last dot:
            // "images/en/a.png" gives "png".
            check("/storage/" + image, image.substr(image.rfind('.') + 1));
            ++files;
          }
        }
        for (const auto& attachment : content["attachments"]) {
          const std::string url = attachment["url"];
          // A query in the address marks an attachment as a link here, not a stored file, so it is
          // not fetched.
          if (url.find('?') != std::string::npos) {
            ++links;
            continue;
          }
          // The prefix must hold before it is cut off below; otherwise the cut would yield a
          // meaningless path.
          ASSERT_EQ(url.rfind(server->baseUrl() + "/storage/", 0), 0u) << url;
          check(url.substr(server->baseUrl().size()), attachment["extension"]);
          EXPECT_TRUE(attachment["size"].is_number_integer()) << url;
          ++files;
        }
      }
    }
  }
  EXPECT_GT(files, 40);
  EXPECT_GT(links, 0);
  EXPECT_GT(outsideImages, 0);
}

}  // namespace
}  // namespace vexalo::content_server
