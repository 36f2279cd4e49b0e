// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "database/database.h"
#include "utils/disk_space.h"

namespace vexalo {

// The audiences a content belongs to, as a mask of its links to the two
// audience categories (API::kMuslimCategory, API::kNonMuslimCategory).
enum AudienceMask : unsigned {
  kNoAudience = 0,       // no audience link yet
  kMuslimOnly = 1,
  kNonMuslimOnly = 2,
  kBothAudiences = 3,    // shared by the two audiences of its language
};

struct UsageFigure {
  std::int64_t contents = 0;
  std::uint64_t bytes = 0;
  bool operator==(const UsageFigure&) const = default;
};

struct UsageBucket {
  std::int64_t languageId = 0;
  unsigned audiences = kNoAudience;
  auto operator<=>(const UsageBucket&) const = default;
};

// What the storage folder holds: its total, and the stored contents with the
// bytes of their files by language and audience. A small value (a few
// buckets per language), copied to whoever shows it.
struct DiskUsageFigures {
  // Every regular file in the storage folder, wherever it lies in it.
  std::uint64_t storageBytes = 0;
  // Only buckets that hold at least one content.
  std::map<UsageBucket, UsageFigure> buckets;

  // The contents of one audience of a language, the shared ones included.
  UsageFigure usageOf(std::int64_t languageId, bool muslim) const;
  // What removing one audience of a language would delete: the contents of
  // that audience only, and the shared ones too unless the other audience
  // is kept.
  std::uint64_t bytesFreedByRemoving(std::int64_t languageId, bool muslim,
                                     bool otherAudienceKept) const;

  bool operator==(const DiskUsageFigures&) const = default;
};

// Measures the storage folder once, then follows it content by content.
//
// A content's files are in <storage>/contents/<id>/ and <storage>/images/<id>/
// (id = contents.id); anything else in the storage folder (partial
// downloads, stray files) counts in the total only. Sizes are those of
// regular files: a symbolic link counts nothing and is never followed, so
// nothing outside the storage folder is ever read.
//
// Not thread-safe: one thread owns an instance (the disk-use worker).
class DiskUsage {
 public:
  // The storage folder and its partial downloads are those of
  // `workingDirectory` (paths::storagePath, paths::partialDownloadsPath).
  explicit DiskUsage(const std::string& workingDirectory);

  // The first computation: one walk of the storage folder and one query for
  // every content's language and audiences. False, with the figures as they
  // were, when `cancelled` said so during the walk. Throws DatabaseError when
  // the store cannot be read, leaving the figures as they were.
  bool scan(Database& db, const std::function<bool()>& cancelled = {});

  // After the engine wrote a content's files or rows (or they were removed):
  // reads only that content's two folders and its rows, plus the partial
  // downloads' folder (a few files), and moves the content between buckets.
  // A content whose row is gone leaves the buckets; its files, while they
  // last, stay in the total. Nothing happens before the first scan. Throws
  // DatabaseError when the store cannot be read, changing nothing.
  void refreshContent(Database& db, std::int64_t contentId);

  bool scanned() const { return scanned_; }
  const DiskUsageFigures& figures() const { return figures_; }
  std::uint64_t storageBytes() const { return figures_.storageBytes; }
  const std::map<UsageBucket, UsageFigure>& buckets() const { return figures_.buckets; }
  UsageFigure usageOf(std::int64_t languageId, bool muslim) const {
    return figures_.usageOf(languageId, muslim);
  }
  std::uint64_t bytesFreedByRemoving(std::int64_t languageId, bool muslim,
                                     bool otherAudienceKept) const {
    return figures_.bytesFreedByRemoving(languageId, muslim, otherAudienceKept);
  }

 private:
  // Kept for every content that has a row or files, so that a refresh moves
  // exactly what the content added before and recounts nothing else.
  struct ContentRecord {
    std::uint64_t bytes = 0;
    // Empty while the content has no row.
    std::optional<UsageBucket> bucket;
  };

  void addToBucket(const UsageBucket& bucket, std::uint64_t bytes);
  void removeFromBucket(const UsageBucket& bucket, std::uint64_t bytes);
  std::uint64_t contentFolderBytes(std::int64_t contentId) const;
  std::uint64_t partialBytes() const;
  // The sum of the three parts of the total.
  void updateTotal();

  std::string storagePath_;
  std::string partialPath_;
  bool scanned_ = false;
  std::unordered_map<std::int64_t, ContentRecord> contents_;
  // Files outside the contents' folders and the partial downloads, as the
  // scan found them: the engine writes nowhere else, so they do not move.
  std::uint64_t otherBytes_ = 0;
  // The partial downloads come and go as files download; a refresh reads
  // them again, so that a file moved from there into its content's folder
  // is not counted twice.
  std::uint64_t partialBytes_ = 0;
  std::uint64_t contentBytes_ = 0;
  DiskUsageFigures figures_;
};

// The free space of the disk that holds the library of `workingDirectory`:
// its storage folder's, or the folder's own until the engine made that.
std::optional<DiskSpace> libraryDiskSpace(const std::string& workingDirectory);

}  // namespace vexalo
