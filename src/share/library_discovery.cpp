// SPDX-License-Identifier: GPL-3.0-or-later
// What every system's discovery shares: the TXT record's words.
#include "share/library_discovery.h"

#include <algorithm>
#include <string_view>

namespace vexalo {

namespace {

// A TXT entry is sent behind a single length byte, so key, "=" and value together must fit in 255.
constexpr std::size_t kMostTxtEntry = 255;

}  // namespace

std::vector<std::string> announcementTxt(const LibraryAnnouncement& announcement) {
  std::vector<std::string> entries;
  const auto clipped = [](std::string entry) {
    if (entry.size() > kMostTxtEntry) entry.resize(kMostTxtEntry);
    return entry;
  };
  entries.push_back(clipped("name=" + announcement.computerName));
  entries.push_back(clipped("version=" + announcement.version));
  // Whole abbreviations per entry: a list longer than one entry holds goes
  // on in the next.
  std::string current;
  int part = 1;
  // Reads `part` afresh at each call, so ++part below is enough to move on from "languages=" to
  // "languages2=".
  const auto key = [&] { return part == 1 ? std::string("languages=") : "languages" + std::to_string(part) + "="; };
  for (const std::string& abr : announcement.languages) {
    // The comma separates abbreviations, so one containing it would be read back as two.
    if (abr.empty() || abr.find(',') != std::string::npos) continue;
    const std::size_t added = (current.empty() ? 0 : 1) + abr.size();
    // "languages=" takes 10 bytes and leaves 245: 82 two-letter abbreviations with their 81 commas
    // fill it exactly, and the 83rd opens "languages2=".
    if (key().size() + current.size() + added > kMostTxtEntry) {
      entries.push_back(key() + current);
      current.clear();
      ++part;
    }
    if (!current.empty()) current += ',';
    current += abr;
  }
  // Sent even when the list is empty, so that the reader sees the key and clears the languages it
  // held.
  entries.push_back(key() + current);
  return entries;
}

void readAnnouncementTxt(const std::vector<std::string>& entries, NeighbourLibrary& library) {
  std::vector<std::string> languages;
  bool sawLanguages = false;
  for (const std::string& entry : entries) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key(entry.data(), equals);
    const std::string value = entry.substr(equals + 1);
    if (key == "name") {
      if (!value.empty()) library.name = value;
    } else if (key == "version") {
      library.version = value;
    } else if (key.substr(0, 9) == "languages" &&
               key.substr(9).find_first_not_of("0123456789") == std::string_view::npos) {
      sawLanguages = true;
      std::size_t from = 0;
      // For "en,de" `from` goes 0, 3, 6 and the loop ends past the size of 5; empty pieces, as in
      // "en,,de", are skipped.
      while (from <= value.size()) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        if (comma > from) languages.push_back(value.substr(from, comma - from));
        from = comma + 1;
      }
    }
  }
  // Records may come back in any order of entries.
  std::sort(languages.begin(), languages.end());
  // unique drops only adjacent duplicates, so it relies on the sort before it.
  languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
  // Without a languages entry the library keeps the list it had.
  if (sawLanguages) library.languages = std::move(languages);
}

}  // namespace vexalo
