// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's own licence and the third-party parts each program carries,
// in one list that every place showing them reads: `--version` of both
// programs and the desktop's About page. packaging/copyright names the same
// parts (a packaging test compares them), and the Windows installer carries
// their licence files.
namespace vexalo::licences {

enum Program : unsigned {
  kDesktop = 1u << 0,
  kLibraryProgram = 1u << 1,
};

enum System : unsigned {
  kLinux = 1u << 0,
  kWindows = 1u << 1,
};

struct ThirdPartyPart {
  std::string_view name;
  std::string_view copyright;
  // An SPDX licence expression, or "public domain".
  std::string_view licence;
  unsigned programs;  // Program flags
  unsigned systems;   // System flags
  // What its licence asks the program to tell its users beyond the
  // copyright and the licence's name; empty for most parts.
  std::string_view noticeEnglish = {};
  std::string_view noticeArabic = {};
};

inline constexpr std::string_view kCopyrightYears = "2026";
inline constexpr std::string_view kCopyright = "Copyright 2026 The Vexalo Desktop developers";
static_assert(kCopyright.find(kCopyrightYears) != std::string_view::npos);
inline constexpr std::string_view kLicenceName = "GPL-3.0-or-later";

// The system this build runs on.
System thisSystem();

// The parts in `program` as built for `system`, in the order they are shown.
std::vector<ThirdPartyPart> partsOf(Program program, System system = thisSystem());

// Where a person finds the texts on `system`: the GPL's (also COPYING in
// the program's source) and the file with every part's notice and licence.
// On Windows both are in the program's folder, named relative to it.
struct LicenceTexts {
  std::string gpl;
  std::string notices;
};
LicenceTexts licenceTexts(System system = thisSystem());

// What `--version` prints: the name and version, the copyright, the absence
// of warranty, the licence and where its text is, and the third-party parts
// with their licences and notices.
std::string versionText(Program program, std::string_view programName, std::string_view version,
                        System system = thisSystem());

}  // namespace vexalo::licences
