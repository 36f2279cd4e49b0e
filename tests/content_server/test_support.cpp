// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

namespace vexalo::content_server::testing {

// Builds the data and makes the requests that tests of the content server share. Contents from
// makeContent go through corpusWith, which adds one priority, one content type and one language,
// while clientFor connects to a server's port, getJson fetches and checks one target through it,
// and ids reduces the answered page to a list that is easy to compare. Each TempDir combines a
// random number with a process-wide counter in its folder name, so that folders made in one run or
// in parallel runs stay apart.
TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device random;
  path_ =
      std::filesystem::temp_directory_path() /
      ("vexalo-content-server-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code reports a failure through its argument; an exception leaving a
  // destructor would end the whole test program.
  std::filesystem::remove_all(path_, ignored);
}

httplib::Client clientFor(const ContentServer& server) {
  httplib::Client client("127.0.0.1", server.port());
  // The library encodes targets by default, which could change an already escaped or deliberately
  // malformed query before it reaches the server.
  client.set_url_encode(false);
  client.set_connection_timeout(2);
  client.set_read_timeout(5);
  return client;
}

nlohmann::json getJson(const ContentServer& server, const std::string& target, int expectedStatus) {
  auto client = clientFor(server);
  const auto result = client.Get(target);
  // The result is empty only when no response arrived. An HTTP error status still gives a result,
  // which the checks below compare with the expected one.
  if (!result) {
    ADD_FAILURE() << "GET " << target << " failed: " << httplib::to_string(result.error());
    return nullptr;
  }
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. The content type is
  // required for error statuses too.
  EXPECT_EQ(result->status, expectedStatus) << "GET " << target << ": " << result->body;
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << target;
  try {
    return nlohmann::json::parse(result->body);
  } catch (const nlohmann::json::exception& e) {
    ADD_FAILURE() << "GET " << target << " answered no JSON: " << e.what();
    return nullptr;
  }
}

nlohmann::json makeContent(int id, const std::string& language, std::vector<int> categories,
                           const std::string& updatedAt) {
  nlohmann::json categoryList = nlohmann::json::array();
  for (int category : categories) categoryList.push_back({{"source_id", category}, {"name", "c"}});
  // The source id is the id plus 10000, so id 7 has source id 10007 and a mix-up of the two shows
  // in a test.
  return {
      {"id", id},
      {"source_id", 10000 + id},
      {"parent_source_id", nullptr},
      {"name", "Content " + std::to_string(id)},
      {"name_ar", "محتوى " + std::to_string(id)},
      {"description", "Description " + std::to_string(id)},
      {"description_ar", "وصف"},
      {"image", nullptr},
      {"is_featured", 0},
      {"impression_count", 3},
      {"language_abr", language},
      {"content_type", "books"},
      {"priority", "high"},
      {"content_order", id},
      {"non_muslim_order", nullptr},
      {"categories", categoryList},
      {"attachments", nlohmann::json::array()},
      {"authors", {{"source_id", 1}, {"name", "An Author"}, {"locale", language}}},
      {"updated_at", updatedAt},
  };
}

Corpus corpusWith(std::vector<nlohmann::json> contents) {
  Corpus corpus;
  // array() is spelled out because a bare brace list of pairs with text keys would become an
  // object.
  corpus.priorities = nlohmann::json::array({{{"name", "high"}, {"order", 1}}});
  corpus.contentTypes = nlohmann::json::array({{{"name", "Books"}, {"key", "books"}}});
  corpus.languages = nlohmann::json::array({{{"name_ar", "العربية"},
                                             {"name_en", "Arabic"},
                                             {"abr", "ar"},
                                             {"locale", "ar"},
                                             {"language_order", 1},
                                             {"original_name", "العربية"},
                                             {"muslim_slang", "مسلم"},
                                             {"non_muslim_slang", "غير مسلم"}}});
  // Parentheses turn the vector itself into the JSON array; braces could wrap it in a second one.
  corpus.contents = nlohmann::json(std::move(contents));
  return corpus;
}

std::vector<int> ids(const nlohmann::json& page) {
  std::vector<int> result;
  // Accepts the null that getJson returns on a failure, so the caller sees an empty list instead
  // of an exception.
  if (!page.is_object() || !page.contains("data")) return result;
  // A content without an id still takes its place in the list, as -1.
  for (const auto& content : page["data"]) result.push_back(content.value("id", -1));
  return result;
}

}  // namespace vexalo::content_server::testing
