// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: bytes as the content server might answer them, read the
// way the engine reads its answers (the JSON reader with its limits, then the
// reference lists and the content pages through the field readers). Any
// crash, sanitizer report, hang or unbounded growth is a finding; a thrown
// std::exception is the engine's ordinary "failed item or page".
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "api/json_reader.h"
#include "database/sync_json.h"

using nlohmann::json;
using namespace vexalo;
using namespace vexalo::sync;

namespace {

// Each read as the engine makes it; a failure ends the item, not the walk.
template <typename Read>
void attempt(Read read) {
  try {
    read();
  } catch (const std::exception&) {
  }
}

void readReferenceItems(const json& items) {
  if (!items.is_array()) return;
  for (const json& item : items) {
    if (!item.is_object()) continue;
    for (const char* key : {"abr", "key", "name", "locale", "order", "name_ar", "name_en",
                            "language_order", "original_name", "muslim_slang", "non_muslim_slang"})
      attempt([&] { fromJson(field(item, key)); });
  }
}

void readContent(const json& content) {
  attempt([&] {
    optionalId(content, "source_id");
    optionalId(content, "parent_source_id");
    optionalId(content, "id");
    requiredText(content, "name");
    requiredText(content, "name_ar");
    requiredInteger(content, "is_featured");
    optionalInteger(content, "impression_count");
    for (const char* key : {"language_abr", "content_type", "priority", "image"})
      fromJson(field(content, key));
    for (const char* key : {"description", "description_ar", "content_order", "non_muslim_order"})
      textOrNull(content, key);
  });
  attempt([&] {
    const json& categories = field(content, "categories");
    if (!categories.is_array()) return;
    for (const json& category : categories) {
      attempt([&] {
        idAsSent(category, "source_id");
        fromJson(field(category, "name"));
      });
    }
  });
  attempt([&] {
    const json& attachments = field(content, "attachments");
    if (!attachments.is_array()) return;
    for (const json& attachment : attachments) {
      attempt([&] {
        for (const char* key : {"url", "order", "size", "extension", "description"})
          fromJson(field(attachment, key));
      });
    }
  });
  attempt([&] {
    const json& author = field(content, "authors");
    idAsSent(author, "source_id");
    fromJson(field(author, "name"));
    fromJson(field(author, "locale"));
  });
}

void readPage(const std::optional<json>& answer) {
  if (!hasJsonData(answer)) return;
  const json& page = *answer;
  for (const json& content : page["data"]) readContent(content);
  attempt([&] {
    const json& links = field(page, "links");
    if (!links.is_object() || field(links, "next").is_null()) return;
    pageNumber(field(field(page, "meta"), "current_page"));
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const JsonReadResult read =
      readJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read.value) return 0;
  const json& answer = *read.value;
  readReferenceItems(answer);  // content types and priorities: a plain list
  if (answer.is_object()) {
    attempt([&] { readReferenceItems(field(answer, "data")); });  // languages
    readPage(read.value);
  }
  return 0;
}
