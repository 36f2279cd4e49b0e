// SPDX-License-Identifier: GPL-3.0-or-later
#include "share/library_probe.h"

#include <nlohmann/json.hpp>

namespace vexalo {

namespace {

// A library's own words are shown in Settings: a name or a list beyond
// these bounds is cut rather than shown whole.
constexpr std::size_t kLongestName = 200;
constexpr std::size_t kMostLanguages = 400;
constexpr std::size_t kLongestAbbreviation = 16;

// The body comes from another computer: a field that is absent or of the wrong type stays empty,
// and the others are still read.
LibraryAbout readAbout(const nlohmann::json& body) {
  LibraryAbout about;
  if (!body.is_object()) return about;
  if (const auto name = body.find("name"); name != body.end() && name->is_string())
    about.name = name->get<std::string>().substr(0, kLongestName);
  if (const auto version = body.find("version"); version != body.end() && version->is_string())
    about.version = version->get<std::string>().substr(0, kLongestName);
  if (const auto languages = body.find("languages"); languages != body.end() && languages->is_array())
    for (const auto& entry : *languages) {
      // Counts the entries taken, so skipped ones do not use up the bound.
      if (about.languages.size() == kMostLanguages) break;
      if (!entry.is_string()) continue;
      std::string abr = entry.get<std::string>();
      // An overlong abbreviation is dropped, not cut: its first 16 bytes would be a different
      // abbreviation.
      if (!abr.empty() && abr.size() <= kLongestAbbreviation) about.languages.push_back(std::move(abr));
    }
  return about;
}

}  // namespace

std::string libraryAboutJson(const LibraryAbout& about) {
  // Written without line breaks. Bytes that are not valid UTF-8 are replaced, where dump's default
  // handler would throw.
  return nlohmann::json{{"name", about.name}, {"version", about.version}, {"languages", about.languages}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

HttpOptions libraryProbeLimits() {
  HttpOptions limits;
  limits.connectTimeoutSeconds = 5;
  limits.apiTimeoutSeconds = 10;
  limits.lowSpeedSeconds = 10;
  limits.maxBodyBytes = 256 * 1024;
  return limits;
}

LibraryProbe probeLibrary(const std::string& address, const HttpOptions& limits) {
  LibraryProbe probe;
  try {
    HttpClient client(address + "/en/Api", limits);
    ApiResponse about = client.get("/library");
    // Status 0 stands for no answer at all; asking the second question too would only lengthen the
    // wait.
    if (about.status == 0) {
      probe.outcome = LibraryProbe::Outcome::noAnswer;
      probe.error = about.error;
      return probe;
    }
    if (about.body && about.body->is_object() && about.body->contains("languages")) {
      probe.outcome = LibraryProbe::Outcome::found;
      probe.about = readAbout(*about.body);
      return probe;
    }
    // An earlier version's library does not tell; it still serves the
    // reference lists every copy asks for first.
    const ApiResponse priorities = client.get("/get-priorities");
    if (priorities.body) {
      probe.outcome = LibraryProbe::Outcome::found;
      return probe;
    }
    // Without a body the status decides: 0 is silence, anything else is an answer from some other
    // program.
    probe.outcome = priorities.status == 0 ? LibraryProbe::Outcome::noAnswer : LibraryProbe::Outcome::notALibrary;
    probe.error = priorities.error;
  } catch (const std::exception& e) {
    // Also replaces an outcome already set to found, when reading the answer is what threw.
    probe.outcome = LibraryProbe::Outcome::noAnswer;
    probe.error = e.what();
  }
  return probe;
}

}  // namespace vexalo
