// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <limits>

#include "content_server/corpus.h"
#include "server/catalog.h"
#include "server/query.h"

namespace vexalo::content_server {

using namespace vexalo::server;

namespace {

// Makes up a whole catalog from a few sizes, without storing any content. The constructor renders
// the three fixed lists once, while contents and files are computed on each request from the
// language, the audience and the content's position n. These three give the content id, and the id
// in a file path leads back to the same attachments, so content() and file() must keep to the same
// numbering. After construction nothing in the catalog changes.
struct LanguageName {
  const char* abr;
  const char* nameEn;
  const char* nameAr;
  const char* originalName;
  const char* muslimSlang;
  const char* nonMuslimSlang;
};

// The first languages get real codes so that a benchmark can ask for "en";
// the rest are numbered.
constexpr LanguageName kKnownLanguages[] = {
    {"en", "English", "الإنجليزية", "English", "Muslim", "Non-Muslim"},
    {"ar", "Arabic", "العربية", "العربية", "مسلم", "غير مسلم"},
    {"fr", "French", "الفرنسية", "Français", "Musulman", "Non-musulman"},
    {"es", "Spanish", "الإسبانية", "Español", "Musulmán", "No musulmán"},
    {"de", "German", "الألمانية", "Deutsch", "Muslim", "Nichtmuslim"},
    {"tr", "Turkish", "التركية", "Türkçe", "Müslüman", "Gayrimüslim"},
    {"id", "Indonesian", "الإندونيسية", "Bahasa Indonesia", "Muslim", "Non-Muslim"},
    {"ur", "Urdu", "الأردية", "اردو", "مسلمان", "غیر مسلم"},
};

constexpr const char* kContentTypes[] = {"books", "articles", "audios", "videos"};
constexpr const char* kPriorities[] = {"high", "medium", "low"};

// The code counts from 0, so index 8, the first one past the table, gives "x8", while
// languageObject() names that language "Language 9".
std::string languageAbr(int index) {
  if (index < static_cast<int>(std::size(kKnownLanguages))) return kKnownLanguages[index].abr;
  return "x" + std::to_string(index);
}

nlohmann::json languageObject(int index, int order) {
  if (index < static_cast<int>(std::size(kKnownLanguages))) {
    const LanguageName& name = kKnownLanguages[index];
    return {{"name_ar", name.nameAr},
            {"name_en", name.nameEn},
            {"abr", name.abr},
            {"locale", "ar"},
            {"language_order", order},
            {"original_name", name.originalName},
            {"muslim_slang", name.muslimSlang},
            {"non_muslim_slang", name.nonMuslimSlang}};
  }
  const std::string abr = languageAbr(index);
  return {{"name_ar", "لغة " + std::to_string(index + 1)},
          {"name_en", "Language " + std::to_string(index + 1)},
          {"abr", abr},
          {"locale", "ar"},
          {"language_order", order},
          {"original_name", "Language " + abr},
          {"muslim_slang", "Muslim"},
          {"non_muslim_slang", "Non-Muslim"}};
}

class SyntheticCatalog final : public Catalog {
 public:
  explicit SyntheticCatalog(const SyntheticCorpus& sizes) : sizes_(sizes) {
    // An attachmentEvery of 0 would make carriesAttachments() divide by zero, and negative sizes
    // would upset the id arithmetic.
    if (sizes.languages < 0 || sizes.contentsPerAudience < 0 || sizes.attachmentsPerContent < 0 ||
        sizes.attachmentEvery < 1) {
      throw CorpusError("synthetic corpus sizes must not be negative, nor attachmentEvery below 1");
    }
    nlohmann::json priorities = nlohmann::json::array();
    for (int i = 0; i < static_cast<int>(std::size(kPriorities)); ++i) {
      priorities.push_back({{"name", kPriorities[i]}, {"order", i + 1}});
    }
    priorities_ = priorities.dump();

    nlohmann::json types = nlohmann::json::array();
    for (const char* key : kContentTypes) {
      std::string name = key;
      // Shifts an ASCII lower-case letter to upper case, so the key "books" gets the name "Books".
      // It relies on every key starting with a lower-case letter.
      name[0] = static_cast<char>(name[0] - 'a' + 'A');
      types.push_back({{"name", name}, {"key", key}});
    }
    contentTypes_ = types.dump();

    // Arabic is always listed: the client files every category under it.
    nlohmann::json languages = nlohmann::json::array();
    bool arabicListed = false;
    for (int i = 0; i < sizes.languages; ++i) {
      languages.push_back(languageObject(i, i + 1));
      arabicListed = arabicListed || languageAbr(i) == "ar";
    }
    // Index 1 is Arabic in the table, so it is missing only when fewer than two languages are
    // asked for. With one language it is added with order 2. The extra entry is only listed:
    // languageIndex() doesn't find it, so asking for its contents gives an empty slice.
    if (!arabicListed) languages.push_back(languageObject(1, sizes.languages + 1));
    // Unlike the priorities and content types, which are bare arrays, this list is wrapped in an
    // object under "data".
    languages_ = nlohmann::json{{"data", languages}}.dump();

    firstUpdate_ = *parseWireDateTime("2024-01-01 00:00:00");
  }

  std::string prioritiesJson() const override { return priorities_; }
  std::string contentTypesJson() const override { return contentTypes_; }
  std::string languagesJson() const override { return languages_; }

  // The total counts everything that matches the query, not just the returned items, so an offset
  // past the end gives no items but still the right total. An unknown language gives an empty
  // slice.
  ContentSlice contents(const ContentQuery& query, std::size_t offset,
                        std::size_t count) const override {
    ContentSlice slice;
    const int language = languageIndex(query.language);
    if (language < 0) return slice;
    const std::int64_t perAudience = sizes_.contentsPerAudience;
    // Content n was updated n minutes after firstUpdate_, so an update date
    // cuts the list at one place.
    std::int64_t first = 0;
    if (query.updatedAfter) {
      const std::int64_t after = parseWireDateTime(*query.updatedAfter).value_or(0);
      // Keeps only contents updated strictly later than the given time. With a date 150 seconds
      // after firstUpdate_, 150 / 60 + 1 = 3, so contents 0 to 2 (at 0, 60 and 120 seconds) are
      // dropped and 3 (at 180) comes first; exactly 120 seconds gives 3 as well. The minimum keeps
      // the total from going below zero when the date lies past the last content.
      if (after >= firstUpdate_) first = std::min(perAudience, (after - firstUpdate_) / 60 + 1);
    }
    slice.total = static_cast<std::size_t>(perAudience - first);
    for (std::size_t i = offset; i < slice.total && slice.items.size() < count; ++i) {
      // The offset counts within the filtered list, so first is added to get back to the content's
      // own n.
      slice.items.push_back(content(language, query.muslim, first + static_cast<std::int64_t>(i)));
    }
    return slice;
  }

  // Accepts just the paths that content() hands out and answers missing for the rest, including an
  // attachment of a content that carries none. Nothing is looked up: the id and number in the path
  // are enough to make the file.
  FileResult file(const std::string& relativePath) const override {
    // "synthetic/ID/K.bin", or "synthetic/ID/picture.jpg"
    static constexpr std::string_view prefix = "synthetic/";
    static constexpr std::string_view suffix = ".bin";
    static constexpr std::string_view picture = "picture.jpg";
    if (relativePath.rfind(prefix, 0) != 0) return {FileLookup::missing, std::nullopt};
    const std::string_view rest = std::string_view(relativePath).substr(prefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {FileLookup::missing, std::nullopt};
    const auto id = parseWholeNumber(rest.substr(0, slash), 1, lastContentId());
    if (!id) return {FileLookup::missing, std::nullopt};
    const std::string_view name = rest.substr(slash + 1);
    if (name == picture) {
      if (sizes_.pictureBytes == 0) return {FileLookup::missing, std::nullopt};
      // Attachments are numbered from 1, which leaves number 0 free for the picture's seed.
      return {FileLookup::found,
              syntheticFile(syntheticFileSeed(*id, 0), sizes_.pictureBytes, "image/jpeg")};
    }
    if (name.size() < suffix.size() || name.substr(name.size() - suffix.size()) != suffix) {
      return {FileLookup::missing, std::nullopt};
    }
    const auto number = parseWholeNumber(name.substr(0, name.size() - suffix.size()), 1,
                                         sizes_.attachmentsPerContent);
    if (!number || !carriesAttachments(*id)) return {FileLookup::missing, std::nullopt};
    return {FileLookup::found, syntheticFile(syntheticFileSeed(*id, static_cast<int>(*number)),
                                             sizes_.attachmentBytes, "application/octet-stream")};
  }

 private:
  // A file whose bytes follow from its seed, made as it is read.
  static StorageFile syntheticFile(std::uint64_t seed, std::uint64_t size, const char* contentType) {
    StorageFile file;
    file.size = size;
    file.contentType = contentType;
    file.etag = makeEtag(seed, size);
    // The seed and size are captured by value, so reading doesn't need the catalog. Each call can
    // start at any offset; a read that crosses the end is shortened, and one at or past the end
    // returns 0. That check also keeps size - offset from wrapping around.
    file.read = [seed, size](std::uint64_t offset, char* out, std::size_t length) -> std::size_t {
      if (offset >= size) return 0;
      const std::size_t n = std::min<std::uint64_t>(length, size - offset);
      fillSyntheticBytes(seed, offset, out, n);
      return n;
    };
    return file;
  }

  // Searches only the generated languages and returns -1 for any other code.
  int languageIndex(const std::string& abr) const {
    for (int i = 0; i < sizes_.languages; ++i) {
      if (languageAbr(i) == abr) return i;
    }
    return -1;
  }

  // Ids run on through the languages and audiences, each block starting at
  // a multiple of contentsPerAudience + 1.
  bool carriesAttachments(std::int64_t id) const {
    // Turns an id back into its position n within its block. With 10 contents per audience, id 35
    // gives 34 % 10 = 4; with attachmentEvery 2 it carries attachments, with 3 it doesn't. The
    // count starts anew in each block, so the first content of every block always qualifies. The
    // maximum avoids a modulo by zero when there are no contents.
    const std::int64_t n = (id - 1) % std::max(sizes_.contentsPerAudience, 1);
    return n % sizes_.attachmentEvery == 0;
  }

  std::int64_t lastContentId() const {
    // Two audiences per language. The product is taken in 64 bits because large sizes would
    // overflow an int.
    return static_cast<std::int64_t>(sizes_.languages) * 2 * sizes_.contentsPerAudience;
  }

  std::string content(int language, bool muslim, std::int64_t n) const {
    // Each language takes two blocks, Muslim first. With 10 contents per audience, language 1,
    // non-Muslim and n = 4 give 1 + (1 * 2 + 1) * 10 + 4 = 35. carriesAttachments() undoes this,
    // so the two must change together.
    const std::int64_t id =
        1 +
        (static_cast<std::int64_t>(language) * 2 + (muslim ? 0 : 1)) * sizes_.contentsPerAudience +
        n;
    const std::string abr = languageAbr(language);
    const std::string number = std::to_string(id);

    nlohmann::json attachments = nlohmann::json::array();
    // The test for attachments is part of the loop condition, so a content without them gets an
    // empty array rather than no field.
    for (int k = 1; k <= sizes_.attachmentsPerContent && carriesAttachments(id); ++k) {
      // What follows "/storage/" is the path that file() takes apart, such as
      // "synthetic/35/1.bin".
      attachments.push_back({{"url", std::string(kServerPlaceholder) + "/storage/synthetic/" +
                                         number + "/" + std::to_string(k) + ".bin"},
                             {"order", k},
                             {"size", sizes_.attachmentBytes},
                             {"extension", "BIN"},
                             {"description", "Part " + std::to_string(k)}});
    }
    // Most varied fields cycle with n, so both audiences and all languages show the same pattern.
    // For n = 12 the type is "books" (12 % 4 = 0), the priority "high" (12 % 3 = 0), the order 13,
    // the topic 902 and the author 7012. The impression count follows the id instead.
    const nlohmann::json object = {
        {"id", id},
        {"source_id", id},
        {"parent_source_id", nullptr},
        {"name", "Synthetic content " + number + " (" + abr + ")"},
        {"name_ar", "محتوى تجريبي " + number},
        {"description", "Generated description of content " + number + "."},
        {"description_ar", "وصف مولد للمحتوى " + number + "."},
        {"image", sizes_.pictureBytes > 0 ? nlohmann::json("synthetic/" + number + "/picture.jpg")
                                          : nlohmann::json(nullptr)},
        {"is_featured", n % 10 == 0 ? 1 : 0},
        {"impression_count", (id * 37) % 1000},
        {"language_abr", abr},
        {"content_type", kContentTypes[n % std::size(kContentTypes)]},
        {"priority", kPriorities[n % std::size(kPriorities)]},
        {"content_order", n + 1},
        {"non_muslim_order", n + 1},
        {"categories",
         {{{"source_id", muslim ? kMuslimCategory : kNonMuslimCategory},
           {"name", muslim ? "تعلم دينك" : "تعرف على الإسلام"}},
          {{"source_id", 900 + n % 5}, {"name", "موضوع " + std::to_string(n % 5 + 1)}}}},
        {"attachments", attachments},
        {"authors",
         {{"source_id", 7000 + n % 50},
          {"name", "Author " + std::to_string(n % 50 + 1)},
          {"locale", abr}}},
    };
    return object.dump();
  }

  SyntheticCorpus sizes_;
  std::string priorities_, contentTypes_, languages_;
  // In seconds, since contents() divides the distance from it by 60 to get minutes.
  std::int64_t firstUpdate_ = 0;
};

}  // namespace

std::unique_ptr<Catalog> makeSyntheticCatalog(const SyntheticCorpus& sizes) {
  return std::make_unique<SyntheticCatalog>(sizes);
}

}  // namespace vexalo::content_server
