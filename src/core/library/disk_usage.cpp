// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/disk_usage.h"

#include <charconv>

#include "database/db_api.h"
#include "library/folder_walk.h"
#include "utils/paths.h"

namespace vexalo {

namespace {

using folder_walk::EntryType;

// The engine's folders for a content's attachments and its picture
// (synchronizer_files.cpp): <storage>/contents/<id>/ and <storage>/images/<id>/.
constexpr const char* kContentFolders[] = {"contents", "images"};

// Each content's language and audiences; a content without an audience link
// has neither flag. The audience categories' ids are read once per run of
// the statement, and each content's links are found through the
// (content_id, subject_category_id) index.
const std::string kContentAudiences =
    "SELECT id, language_id,"
    " EXISTS (SELECT 1 FROM content_categories WHERE content_categories.content_id == contents.id"
    "   AND content_categories.subject_category_id IN"
    "     (SELECT id FROM subject_categories WHERE source_id == ?1)) AS muslim,"
    " EXISTS (SELECT 1 FROM content_categories WHERE content_categories.content_id == contents.id"
    "   AND content_categories.subject_category_id IN"
    "     (SELECT id FROM subject_categories WHERE source_id == ?2)) AS non_muslim"
    " FROM contents";

struct ContentRow {
  std::int64_t id = 0;
  UsageBucket bucket;
};

ContentRow readContentRow(const Statement& statement) {
  ContentRow row;
  row.id = statement.column(0).toInt().value_or(0);
  // A content without a language is kept under language 0 rather than lost.
  row.bucket.languageId = statement.column(1).toInt().value_or(0);
  const bool muslim = statement.column(2).toInt().value_or(0) != 0;
  const bool nonMuslim = statement.column(3).toInt().value_or(0) != 0;
  row.bucket.audiences = (muslim ? kMuslimOnly : 0u) | (nonMuslim ? kNonMuslimOnly : 0u);
  return row;
}

void bindAudienceCategories(Statement& statement) {
  statement.bind(1, API::kMuslimCategory);
  statement.bind(2, API::kNonMuslimCategory);
}

// A folder's name as the engine writes a content id (std::to_string): "12"
// yes, "012" or "12a" no, so that a refresh finds the same folder again.
std::optional<std::int64_t> contentIdOf(const std::string& name) {
  std::int64_t id = 0;
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(name.data(), end, id);
  if (error != std::errc() || stop != end || id < 0 || std::to_string(id) != name)
    return std::nullopt;
  return id;
}

}  // namespace

UsageFigure DiskUsageFigures::usageOf(std::int64_t languageId, bool muslim) const {
  UsageFigure figure;
  for (const unsigned audiences : {muslim ? kMuslimOnly : kNonMuslimOnly, kBothAudiences}) {
    const auto found = buckets.find({languageId, audiences});
    if (found == buckets.end()) continue;
    figure.contents += found->second.contents;
    figure.bytes += found->second.bytes;
  }
  return figure;
}

std::uint64_t DiskUsageFigures::bytesFreedByRemoving(std::int64_t languageId, bool muslim,
                                                     bool otherAudienceKept) const {
  std::uint64_t bytes = 0;
  if (const auto own = buckets.find({languageId, muslim ? kMuslimOnly : kNonMuslimOnly});
      own != buckets.end())
    bytes += own->second.bytes;
  // A shared content stays as long as one of its audiences does.
  if (otherAudienceKept) return bytes;
  if (const auto shared = buckets.find({languageId, kBothAudiences}); shared != buckets.end())
    bytes += shared->second.bytes;
  return bytes;
}

DiskUsage::DiskUsage(const std::string& workingDirectory)
    : storagePath_(paths::storagePath(workingDirectory)),
      partialPath_(paths::partialDownloadsPath(workingDirectory)) {}

bool DiskUsage::scan(Database& db, const std::function<bool()>& cancelled) {
  folder_walk::StopCheck stop(cancelled);
  std::unordered_map<std::int64_t, ContentRecord> contents;
  std::uint64_t other = 0;
  std::uint64_t partial = 0;
  // What an entry and everything below it holds.
  const auto bytesOf = [&stop](const std::string& path, const folder_walk::Entry& entry) {
    return entry.type == EntryType::folder ? folder_walk::bytesBelow(path, stop) : entry.bytes;
  };

  // One walk; a storage folder that does not exist yet holds nothing.
  for (const folder_walk::Entry& entry : folder_walk::entriesOf(storagePath_)) {
    const std::string path = storagePath_ + "/" + entry.name;
    const bool folder = entry.type == EntryType::folder;
    if (folder && path == partialPath_) {
      partial += bytesOf(path, entry);
    } else if (folder && (entry.name == kContentFolders[0] || entry.name == kContentFolders[1])) {
      for (const folder_walk::Entry& child : folder_walk::entriesOf(path)) {
        const std::string childPath = path + "/" + child.name;
        const auto id = contentIdOf(child.name);
        if (id && child.type == EntryType::folder)
          contents[*id].bytes += bytesOf(childPath, child);
        else
          other += bytesOf(childPath, child);
        if (stop.stopped()) return false;
      }
    } else {
      other += bytesOf(path, entry);
    }
    if (stop.stopped()) return false;
  }

  Statement statement(db, kContentAudiences);
  bindAudienceCategories(statement);
  while (statement.step()) {
    const ContentRow row = readContentRow(statement);
    contents[row.id].bucket = row.bucket;
  }

  // Nothing failed: the new figures replace the old ones.
  contents_ = std::move(contents);
  otherBytes_ = other;
  partialBytes_ = partial;
  contentBytes_ = 0;
  figures_.buckets.clear();
  for (const auto& [id, record] : contents_) {
    contentBytes_ += record.bytes;
    if (record.bucket) addToBucket(*record.bucket, record.bytes);
  }
  updateTotal();
  scanned_ = true;
  return true;
}

void DiskUsage::refreshContent(Database& db, std::int64_t contentId) {
  if (!scanned_) return;
  // The store first: when it cannot be read, nothing has changed yet.
  std::optional<UsageBucket> bucket;
  {
    Statement statement(db, kContentAudiences + " WHERE id == ?3");
    bindAudienceCategories(statement);
    statement.bind(3, contentId);
    if (statement.step()) bucket = readContentRow(statement).bucket;
  }
  const std::uint64_t bytes = contentFolderBytes(contentId);
  partialBytes_ = partialBytes();

  const auto found = contents_.find(contentId);
  if (found != contents_.end()) {
    const ContentRecord& before = found->second;
    if (before.bucket) removeFromBucket(*before.bucket, before.bytes);
    contentBytes_ -= before.bytes;
  }
  if (!bucket && bytes == 0) {
    // Neither a row nor files: nothing left to follow.
    if (found != contents_.end()) contents_.erase(found);
  } else {
    ContentRecord& record = found != contents_.end() ? found->second : contents_[contentId];
    record.bytes = bytes;
    record.bucket = bucket;
    contentBytes_ += bytes;
    if (bucket) addToBucket(*bucket, bytes);
  }
  updateTotal();
}

void DiskUsage::addToBucket(const UsageBucket& bucket, std::uint64_t bytes) {
  UsageFigure& figure = figures_.buckets[bucket];
  ++figure.contents;
  figure.bytes += bytes;
}

void DiskUsage::removeFromBucket(const UsageBucket& bucket, std::uint64_t bytes) {
  const auto found = figures_.buckets.find(bucket);
  if (found == figures_.buckets.end()) return;
  UsageFigure& figure = found->second;
  --figure.contents;
  figure.bytes -= bytes;
  // An empty bucket goes, so that the figures never list a language that no
  // longer has anything stored.
  if (figure.contents <= 0) figures_.buckets.erase(found);
}

std::uint64_t DiskUsage::contentFolderBytes(std::int64_t contentId) const {
  folder_walk::StopCheck never;
  std::uint64_t bytes = 0;
  // A folder that is a link counts nothing: bytesBelow does not enter it.
  for (const char* kind : kContentFolders)
    bytes += folder_walk::bytesBelow(storagePath_ + "/" + kind + "/" + std::to_string(contentId), never);
  return bytes;
}

std::uint64_t DiskUsage::partialBytes() const {
  folder_walk::StopCheck never;
  return folder_walk::bytesBelow(partialPath_, never);
}

void DiskUsage::updateTotal() {
  figures_.storageBytes = otherBytes_ + partialBytes_ + contentBytes_;
}

std::optional<DiskSpace> libraryDiskSpace(const std::string& workingDirectory) {
  std::optional<DiskSpace> disk = diskSpaceOf(paths::storagePath(workingDirectory));
  return disk ? disk : diskSpaceOf(workingDirectory);
}

}  // namespace vexalo
