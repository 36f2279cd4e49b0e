// SPDX-License-Identifier: GPL-3.0-or-later
// The disk-use figures on a library of 1,000,000 files: 100,000 contents in
// 10 languages, each with 9 attachments in storage/contents/<id>/ and a
// picture in storage/images/<id>/ (empty or tiny files: what is measured is
// the walk, not the bytes), 45 % for Muslims only, 45 % for non-Muslims only, 10 %
// shared, with the matching database.
//
//   disk_usage_bench <data-dir> [refreshes]     (default 200)
//
// The library is made once in <data-dir> and reused while its marker says it
// is whole and of this shape. Prints the time of the first scan (median and
// worst of a few, the files in the system's cache after the first), then the
// time of refreshContent after one file was added to a content, median, 95th
// percentile and worst, against the goal of 10 ms. Exits with 1 when the
// refresh's median misses the goal or a figure comes out wrong.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "database/asset_database.h"
#include "database/db_api.h"
#include "library/disk_usage.h"

namespace {

namespace fs = std::filesystem;
using namespace vexalo;
using Clock = std::chrono::steady_clock;

constexpr int kContents = 100'000;
constexpr int kLanguages = 10;
constexpr int kAttachmentsPerContent = 9;
// Bump when the generated library changes, so an old one is made again.
constexpr const char* kMarker = "complete-v1";

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// Content `id`'s audiences: 45 % Muslims only, 45 % non-Muslims only,
// 10 % both.
unsigned audiencesOf(int id) {
  const int slot = id % 20;
  return slot < 9 ? kMuslimOnly : slot < 18 ? kNonMuslimOnly : kBothAudiences;
}

void writeFile(const fs::path& path, std::size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// Empty attachments and a picture of 10 bytes: each content holds 10 bytes,
// and the library takes little more than its folders and inodes on the disk.
constexpr std::uint64_t kBytesPerContent = 10;

void makeLibrary(const fs::path& folder) {
  std::cerr << "making the library of " << kContents * (kAttachmentsPerContent + 1)
            << " files in " << folder << " (once)...\n";
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    std::ofstream out(folder / "vexalo_desktop.db", std::ios::binary);
    const std::string_view bytes = assetDatabaseBytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Database db = Database::openExisting((folder / "vexalo_desktop.db").string());
  {
    WriteTransaction transaction(db);
    for (int language = 1; language <= kLanguages; ++language)
      db.execute("INSERT INTO languages (id, name_en, abr, locale) VALUES (?, ?, ?, 'ar')",
                 {language, "Language " + std::to_string(language), "l" + std::to_string(language)});
    db.execute("INSERT INTO subject_categories (id, name, source_id, locale) VALUES (1, 'Muslims', ?, 'ar')",
               {API::kMuslimCategory});
    db.execute("INSERT INTO subject_categories (id, name, source_id, locale) VALUES (2, 'Others', ?, 'ar')",
               {API::kNonMuslimCategory});
    db.execute("INSERT INTO subject_categories (id, name, source_id, locale) VALUES (3, 'Topic', 4100, 'ar')");
    Statement content(db, "INSERT INTO contents (id, name, language_id) VALUES (?, ?, ?)");
    Statement link(db, "INSERT INTO content_categories (subject_category_id, content_id, type) VALUES (?, ?, 'Subject')");
    const auto addLink = [&link](int category, int id) {
      link.bindAll({category, id});
      link.step();
      link.reset();
    };
    for (int id = 1; id <= kContents; ++id) {
      content.bindAll({id, "Content " + std::to_string(id), 1 + id % kLanguages});
      content.step();
      content.reset();
      const unsigned audiences = audiencesOf(id);
      if (audiences & kMuslimOnly) addLink(1, id);
      if (audiences & kNonMuslimOnly) addLink(2, id);
      addLink(3, id);
    }
    transaction.commit();
  }
  const fs::path storage = folder / "storage";
  for (int id = 1; id <= kContents; ++id) {
    const fs::path attachments = storage / "contents" / std::to_string(id);
    const fs::path images = storage / "images" / std::to_string(id);
    fs::create_directories(attachments);
    fs::create_directories(images);
    for (int k = 1; k <= kAttachmentsPerContent; ++k)
      writeFile(attachments / ("part-" + std::to_string(k) + ".pdf"), 0);
    writeFile(images / "cover.png", 10);
    if (id % 10'000 == 0) std::cerr << "  " << id << " contents\n";
  }
  std::ofstream(folder / kMarker) << "whole\n";
}

bool check(bool ok, const std::string& what) {
  if (!ok) std::cerr << "wrong figure: " << what << "\n";
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: disk_usage_bench <data-dir> [refreshes]\n";
    return 2;
  }
  const fs::path folder = argv[1];
  const int refreshes = argc > 2 ? std::stoi(argv[2]) : 200;
  if (!fs::exists(folder / kMarker)) makeLibrary(folder);
  // The contents that get a file added, the same in every run, so that what
  // a cut run left behind can be removed.
  std::vector<int> ids;
  std::mt19937 draw(7);
  for (int i = 0; i < refreshes; ++i) ids.push_back(1 + static_cast<int>(draw() % kContents));
  const auto addedFile = [&folder](int id) {
    return folder / "storage/contents" / std::to_string(id) / "added.pdf";
  };
  for (const int id : ids) fs::remove(addedFile(id));
  Database db = Database::openExisting((folder / "vexalo_desktop.db").string());
  bool right = true;

  // The first scan: the first run reads the folders from the disk unless
  // the system still has them cached; the runs after it from the cache.
  std::vector<double> scans;
  DiskUsage usage(folder.string());
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    usage.scan(db);
    scans.push_back(millisecondsSince(start));
  }
  right &= check(usage.storageBytes() == kContents * kBytesPerContent, "storage total");
  std::int64_t contents = 0;
  for (const auto& [bucket, figure] : usage.buckets()) contents += figure.contents;
  right &= check(contents == kContents, "contents in the buckets");
  std::printf("first scan of %d files in %d content folders: first %.0f ms, median %.0f ms, worst %.0f ms\n",
              kContents * (kAttachmentsPerContent + 1), kContents, scans.front(),
              percentile(scans, 0.5), *std::max_element(scans.begin(), scans.end()));

  // A file added to a content, then refreshed: what the engine's report
  // costs. The file is removed (and refreshed) between two measures.
  std::vector<double> times;
  for (const int id : ids) {
    const fs::path added = addedFile(id);
    writeFile(added, 1000);
    const auto start = Clock::now();
    usage.refreshContent(db, id);
    times.push_back(millisecondsSince(start));
    right &= check(usage.storageBytes() == kContents * kBytesPerContent + 1000, "total after a refresh");
    fs::remove(added);
    usage.refreshContent(db, id);
  }
  const double median = percentile(times, 0.5);
  std::printf("refreshContent after adding one file (%d refreshes): median %.3f ms, p95 %.3f ms,"
              " worst %.3f ms (goal: 10 ms)\n",
              refreshes, median, percentile(times, 0.95), *std::max_element(times.begin(), times.end()));
  if (!right) return 1;
  if (median > 10) {
    std::printf("Goal missed.\n");
    return 1;
  }
  std::printf("Goal met.\n");
  return 0;
}
