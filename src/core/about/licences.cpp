// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/licences.h"

#include <array>
#include <sstream>

#include "build_settings.h"

namespace vexalo::licences {

namespace {

constexpr unsigned kBothPrograms = kDesktop | kLibraryProgram;
// Both enums use the values 1 and 2, so each of these masks is 3. An entry's two flag fields are
// plain unsigned numbers: swapping them still compiles, and 3, 1 (both programs, Linux) would
// become 1, 3 (desktop, both systems).
constexpr unsigned kBothSystems = kLinux | kWindows;

// Compiled in and shipped first, then the libraries linked: on Linux Debian's
// shared libraries, on Windows the static builds of Debian's sources that
// scripts/windows-dependencies makes. A new dependency joins here and in
// packaging/copyright (and the Windows installer's licence files).
constexpr std::array kParts{
    ThirdPartyPart{"nlohmann-json", "Copyright 2013-2022 Niels Lohmann", "MIT", kBothPrograms, kBothSystems},
    ThirdPartyPart{"cpp-httplib", "Copyright 2012 Yuji Hirose", "MIT", kBothPrograms, kBothSystems},
    ThirdPartyPart{"Mustache (kainjow)", "Copyright 2015-2020 Kevin Wojniak", "BSL-1.0", kBothPrograms,
                   kBothSystems},
    ThirdPartyPart{"qrcodegen", "Copyright 2017-2020 Project Nayuki", "MIT", kBothPrograms, kBothSystems},
    ThirdPartyPart{"PDF.js", "Copyright 2024 Mozilla Foundation", "Apache-2.0", kBothPrograms, kBothSystems},
    ThirdPartyPart{"OpenJPEG",
                   "Copyright 2002-2014 Universite catholique de Louvain (UCL), Belgium; 2002-2014 Professor "
                   "Benoit Macq; 2003-2014 Antonin Descampe; 2003-2009 Francois-Olivier Devaux; 2005 Herve "
                   "Drolon, FreeImage Team; 2002-2003 Yannick Verschueren; 2001-2003 David Janssens; "
                   "2011-2012 Centre National d'Etudes Spatiales (CNES), France; 2012 CS Systemes "
                   "d'Information, France",
                   "BSD-2-Clause", kBothPrograms, kBothSystems,
                   "OpenJPEG decodes JPEG 2000 pictures inside PDF.js's worker.",
                   "تفك OpenJPEG صور JPEG 2000 داخل العامل الخلفي لـ PDF.js."},
    ThirdPartyPart{"Noto Sans Arabic", "Copyright 2015-2020 Google LLC. Noto is a trademark of Google LLC.",
                   "OFL-1.1", kBothPrograms, kBothSystems},
    ThirdPartyPart{"Noto Sans", "Copyright 2015 Google LLC. Noto is a trademark of Google LLC.", "OFL-1.1",
                   kDesktop, kBothSystems},
    ThirdPartyPart{"Line Awesome", "Copyright Icons8", "MIT", kDesktop, kBothSystems},
    ThirdPartyPart{"Font Awesome Free",
                   "Copyright 2024 Fonticons, Inc., with Reserved Font Name \"Font Awesome\"", "OFL-1.1",
                   kDesktop, kBothSystems},
    ThirdPartyPart{
        "Qt 6", "Copyright The Qt Company Ltd. and other contributors", "LGPL-3.0-only", kDesktop,
        kBothSystems,
        "Qt is used under the GNU Lesser General Public License version 3. The program links Qt's "
        "libraries as shared libraries: you may replace them with a modified build of Qt of your own. "
        "Qt's source is in Debian's source packages (apt-get source qt6-base qt6-declarative) and at "
        "qt.io.",
        "تُستخدم Qt بموجب رخصة جنو العمومية الصغرى، الإصدار 3. يربط البرنامج مكتبات Qt مكتباتٍ مشتركة، "
        "فلك أن تستبدل بها نسخة معدّلة من Qt تبنيها بنفسك. مصدر Qt في حزم المصدر في دبيان "
        "(apt-get source qt6-base qt6-declarative) وفي qt.io."},
    ThirdPartyPart{"libmpv", "Copyright the mpv developers", "GPL-3.0-or-later", kDesktop, kBothSystems},
    ThirdPartyPart{"Avahi", "Copyright Lennart Poettering, Trent Lloyd and others", "LGPL-2.1-or-later",
                   kBothPrograms, kLinux},
    ThirdPartyPart{"libcurl", "Copyright Daniel Stenberg and many contributors", "curl", kBothPrograms,
                   kBothSystems},
    ThirdPartyPart{"SQLite", "Dedicated to the public domain by its authors", "public domain", kBothPrograms, kBothSystems},
    ThirdPartyPart{"ICU", "Copyright 2016 and later Unicode, Inc. and others", "Unicode-DFS-2016 AND ICU AND BSD-3-Clause AND NAIST-2003",
                   kBothPrograms, kBothSystems},
    ThirdPartyPart{"zlib", "Copyright 1995-2022 Jean-loup Gailly and Mark Adler", "Zlib", kBothPrograms,
                   kWindows},
    ThirdPartyPart{"MinGW-w64 runtime", "Copyright the mingw-w64 project and others",
                   "ZPL-2.1 AND MIT AND BSD-3-Clause", kBothPrograms, kWindows},
    ThirdPartyPart{"GCC runtime libraries", "Copyright Free Software Foundation, Inc.",
                   "GPL-3.0-or-later WITH GCC-exception-3.1", kBothPrograms, kWindows},
};

// `text` broken into lines of at most `width` characters (a longer word
// stands alone), each after `indent`.
void putWrapped(std::ostringstream& out, std::string_view text, std::string_view indent, std::size_t width) {
  // Counts the bytes on the current line, indent included; 0 means that nothing has been written
  // on it yet. Bytes equal characters only for ASCII, so a line with accented or Arabic letters
  // would break earlier than its visible width.
  std::size_t lineLength = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the space before the word. At width 96, a line of 85 still takes a 10-letter word
    // (85 + 1 + 10 = 96), while an 11-letter word starts a new line. The test for a non-empty line
    // keeps an overlong word from leaving a blank line before it.
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      out << '\n';
      lineLength = 0;
    }
    if (lineLength == 0) {
      out << indent << word;
      lineLength = indent.size() + word.size();
    } else {
      out << ' ' << word;
      lineLength += 1 + word.size();
    }
    // Steps over the space. After the last word end is text.size(), so start passes it and the
    // loop stops.
    start = end + 1;
  }
  // Ends the last line, so an empty text still puts out one line break.
  out << '\n';
}

}  // namespace

// Decided when the code is compiled; the default arguments in the header use it, so callers that
// name no system get the one they were built for.
System thisSystem() {
#ifdef _WIN32
  return kWindows;
#else
  return kLinux;
#endif
}

// A part is taken only if it shares a bit with both arguments. Avahi, marked kLinux (1), gives 1 &
// 2 = 0 for kWindows and is left out there. The copies are cheap and stay valid, as their string
// views point to literals in the table.
std::vector<ThirdPartyPart> partsOf(Program program, System system) {
  std::vector<ThirdPartyPart> parts;
  for (const ThirdPartyPart& part : kParts)
    if ((part.programs & program) && (part.systems & system)) parts.push_back(part);
  return parts;
}

LicenceTexts licenceTexts(System system) {
  // These paths are relative to the program's folder, which is why versionText adds those words on
  // Windows only. Any value other than kWindows gets the absolute Linux path.
  if (system == kWindows) return {"licenses\\COPYING.txt", "licenses\\"};
  return {"/usr/share/common-licenses/GPL-3", VEXALO_NOTICES_FILE};
}

// The name and version go out on a line of their own, unwrapped; the paragraphs after it are
// wrapped at 96 columns. Only the English notices are printed here.
std::string versionText(Program program, std::string_view programName, std::string_view version,
                        System system) {
  const LicenceTexts texts = licenceTexts(system);
  const bool windows = system == kWindows;
  std::ostringstream out;
  out << programName << ' ' << version << '\n' << kCopyright << '\n';
  // The joined string is a temporary that lives until the call returns, long enough for
  // putWrapped's string view.
  putWrapped(out,
             "This program comes with ABSOLUTELY NO WARRANTY. It is free software: you may share and "
             "change it under the terms of the GNU General Public License as published by the Free "
             "Software Foundation, version 3 or (at your option) any later version (" +
                 std::string(kLicenceName) + ").",
             "", 96);
  // putWrapped breaks only at spaces, so a path without spaces stays in one piece and can be
  // copied.
  putWrapped(out,
             "The licence's text: COPYING in the program's source; " +
                 std::string(windows ? "in this installation, " : "on Debian systems, ") + texts.gpl +
                 (windows ? " in the program's folder." : "."),
             "", 96);
  putWrapped(out,
             "The notices and licences of the parts below: " + texts.notices +
                 (windows ? " in the program's folder." : "."),
             "", 96);
  out << "\nThird-party parts:\n";
  for (const ThirdPartyPart& part : partsOf(program, system)) {
    out << "  " << part.name << " (" << part.licence << ")\n";
    // The four spaces count toward the 96 columns. An empty notice is skipped below because
    // putWrapped would print a blank line for it.
    putWrapped(out, part.copyright, "    ", 96);
    if (!part.noticeEnglish.empty()) putWrapped(out, part.noticeEnglish, "    ", 96);
  }
  return out.str();
}

}  // namespace vexalo::licences
