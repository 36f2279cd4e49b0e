// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>

#include "content_server/corpus.h"
#include "server/catalog.h"
#include "server/query.h"
#include "server/storage_path.h"

namespace vexalo::content_server {

using namespace vexalo::server;

namespace {

// dump() throws on strings that are not valid UTF-8; where tells which part of the corpus is to
// blame.
std::string dumpJson(const nlohmann::json& value, const std::string& where) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception& e) {
    throw CorpusError(where + ": " + e.what());
  }
}

class CorpusCatalog final : public Catalog {
 public:
  // Serializes everything once, so that requests only pick finished texts. Any content it cannot
  // accept ends construction with a CorpusError.
  explicit CorpusCatalog(Corpus corpus) : files_(std::move(corpus.files)) {
    namespace fs = std::filesystem;
    // files_ and storageRoot_ must be ready before the loop below, since fillAttachmentSizes looks
    // files up through file().
    if (!corpus.storageDir.empty()) {
      std::error_code error;
      storageRoot_ = fs::canonical(corpus.storageDir, error);
      // A folder that cannot be resolved counts as no storage on disk, not as an error.
      if (error) storageRoot_.clear();
    }
    priorities_ = dumpJson(corpus.priorities, "priorities");
    contentTypes_ = dumpJson(corpus.contentTypes, "content_types");
    languages_ = dumpJson(nlohmann::json{{"data", corpus.languages}}, "languages");

    for (std::size_t i = 0; i < corpus.contents.size(); ++i) {
      nlohmann::json& content = corpus.contents[i];
      // Counted from 1 in messages, while the indexes stay zero-based.
      const std::string where = "content #" + std::to_string(i + 1);
      if (!content.is_object()) throw CorpusError(where + " is not an object");

      Entry entry;
      entry.updatedAt = std::string(kOldestUpdate);
      if (const auto updated = content.find("updated_at"); updated != content.end()) {
        if (!updated->is_string() || !parseWireDateTime(updated->get<std::string>())) {
          throw CorpusError(where + ": updated_at must be \"yyyy-MM-dd HH:mm:ss\"");
        }
        entry.updatedAt = updated->get<std::string>();
        // Removed after its value is copied, so updated_at serves the date filter but is not in
        // the JSON sent out.
        content.erase(updated);
      }
      // Has to come before the dump, or the sizes would be missing from the stored text.
      fillAttachmentSizes(content);
      entry.json = dumpJson(content, where);
      entries_.push_back(std::move(entry));

      // Stays empty when language_abr is missing or not a string; the content is then filed under
      // the empty key.
      std::string language;
      if (const auto abr = content.find("language_abr"); abr != content.end() && abr->is_string()) {
        language = abr->get<std::string>();
      }
      bool muslim = false, nonMuslim = false;
      if (const auto categories = content.find("categories");
          categories != content.end() && categories->is_array()) {
        for (const auto& category : *categories) {
          // Malformed categories are passed over rather than refused, since a corpus may hold
          // broken data on purpose.
          if (!category.is_object()) continue;
          const auto id = category.find("source_id");
          if (id == category.end() || !id->is_number_integer()) continue;
          muslim = muslim || id->get<long long>() == kMuslimCategory;
          nonMuslim = nonMuslim || id->get<long long>() == kNonMuslimCategory;
        }
      }
      // i is also the index in entries_, because each pass adds exactly one entry or throws. A
      // content with both categories goes in both lists, and one with neither is never listed.
      if (muslim) byAudience_[language][1].push_back(i);
      if (nonMuslim) byAudience_[language][0].push_back(i);
    }
  }

  std::string prioritiesJson() const override { return priorities_; }
  std::string contentTypesJson() const override { return contentTypes_; }
  std::string languagesJson() const override { return languages_; }

  // Walks the whole audience list even once the page is full, because total counts every match.
  // With five matches, offset 2 and count 2, it returns the third and fourth and a total of 5.
  ContentSlice contents(const ContentQuery& query, std::size_t offset,
                        std::size_t count) const override {
    ContentSlice slice;
    const auto language = byAudience_.find(query.language);
    if (language == byAudience_.end()) return slice;
    for (const std::size_t index : language->second[query.muslim ? 1 : 0]) {
      const Entry& entry = entries_[index];
      // Both texts have the fixed "yyyy-MM-dd HH:mm:ss" shape, so text order is time order.
      if (query.updatedAfter && !(entry.updatedAt > *query.updatedAfter)) continue;
      if (slice.total >= offset && slice.items.size() < count) slice.items.push_back(entry.json);
      ++slice.total;
    }
    return slice;
  }

  FileResult file(const std::string& relativePath) const override {
    // Files in memory are tried first, so they hide files of the same path on disk.
    if (const auto held = files_.find(relativePath); held != files_.end()) {
      const std::string* bytes = &held->second;
      StorageFile file;
      file.size = bytes->size();
      file.contentType = contentTypeForPath(relativePath);
      file.etag = makeEtag(fingerprintBytes(bytes->data(), bytes->size()), file.size);
      // Holds a pointer into files_, which does not change after construction; the reader must not
      // outlive this catalog.
      file.read = [bytes](std::uint64_t offset, char* out, std::size_t length) -> std::size_t {
        // Also keeps the subtraction below from wrapping. In a file of 10 bytes, offset 8 with
        // length 5 yields 2.
        if (offset >= bytes->size()) return 0;
        const std::size_t n = std::min<std::uint64_t>(length, bytes->size() - offset);
        std::copy_n(bytes->data() + offset, n, out);
        return n;
      };
      return {FileLookup::found, std::move(file)};
    }
    if (storageRoot_.empty()) return {FileLookup::missing, std::nullopt};

    std::filesystem::path real;
    switch (resolveOnDisk(storageRoot_, relativePath, real)) {
      case DiskLookup::missing:
        return {FileLookup::missing, std::nullopt};
      // Told apart from a missing file, so the caller can answer the two differently.
      case DiskLookup::outside:
        return {FileLookup::forbidden, std::nullopt};
      case DiskLookup::found:
        break;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(real, error);
    // Shared because a std::function must be copyable and a stream is not. Copies share one read
    // position, so each read seeks first.
    auto stream = std::make_shared<std::ifstream>(real, std::ios::binary);
    if (error || !*stream) return {FileLookup::missing, std::nullopt};
    StorageFile file;
    file.size = size;
    file.contentType = contentTypeForPath(relativePath);
    // A file on disk changes with its time of change.
    const auto changed = std::filesystem::last_write_time(real, error).time_since_epoch().count();
    file.etag = makeEtag(static_cast<std::uint64_t>(changed), size);
    file.read = [stream](std::uint64_t offset, char* out, std::size_t length) -> std::size_t {
      // Reading past the end leaves the stream in a failed state, in which the seek and the next
      // read would fail too.
      stream->clear();
      stream->seekg(static_cast<std::streamoff>(offset));
      stream->read(out, static_cast<std::streamsize>(length));
      // The count actually read, which is short at the end of the file.
      return static_cast<std::size_t>(stream->gcount());
    };
    return {FileLookup::found, std::move(file)};
  }

 private:
  struct Entry {
    std::string json;
    // Compared as text by contents(), so its fixed shape, checked in the constructor, matters.
    std::string updatedAt;
  };

  // An attachment of the corpus's own storage that gives no `size` gets the
  // file's byte count, so a corpus need not be edited when a file changes.
  void fillAttachmentSizes(nlohmann::json& content) const {
    const auto attachments = content.find("attachments");
    if (attachments == content.end() || !attachments->is_array()) return;
    const std::string ownStorage = std::string(kServerPlaceholder) + "/storage/";
    for (auto& attachment : *attachments) {
      // A size that is present is kept whatever its value, even null or of the wrong type.
      if (!attachment.is_object() || attachment.contains("size")) continue;
      const auto url = attachment.find("url");
      if (url == attachment.end() || !url->is_string()) continue;
      const std::string& text = url->get_ref<const std::string&>();
      // True only when the address begins with the placeholder and storage path; files hosted
      // elsewhere get no size.
      if (text.rfind(ownStorage, 0) != 0) continue;
      const auto relative = normalizeStoragePath(text.substr(ownStorage.size()));
      if (!relative) continue;
      const FileResult found = file(*relative);
      // A file that cannot be found gets a null size instead of failing the whole corpus.
      attachment["size"] = found.file ? nlohmann::json(found.file->size) : nlohmann::json();
    }
  }

  std::string priorities_, contentTypes_, languages_;
  std::vector<Entry> entries_;
  // Per language abr: indexes into entries_ of the non-Muslim [0] and Muslim [1] audience.
  std::map<std::string, std::array<std::vector<std::size_t>, 2>, std::less<>> byAudience_;
  std::map<std::string, std::string> files_;
  // Canonical path of the storage folder; empty when files come from memory alone.
  std::filesystem::path storageRoot_;
};

}  // namespace

// Takes the corpus by value and moves it on, so a caller that also moves it in avoids copying the
// files.
std::unique_ptr<Catalog> makeCorpusCatalog(Corpus corpus) {
  return std::make_unique<CorpusCatalog>(std::move(corpus));
}

}  // namespace vexalo::content_server
