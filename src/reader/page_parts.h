// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/html.h"
#include "reader/reader_texts.h"
#include "server/server.h"

// What every page of the browser reader shares: its addresses, its frame
// (the bar with the library search and the other language) and its headers.
namespace vexalo::reader {

// The segments of a decoded path: "/en/read/" gives "en", "read".
std::vector<std::string> pathSegments(const std::string& path);
// Digits only, short enough for an id: what may select a content or a file.
bool isId(const std::string& text);

// "/en/read/", "/ar/read/".
Url readUrl(Ui ui);
// A language's listing for one audience: "/en/read/fr/muslims".
Url listingUrl(Ui ui, const std::string& abr, bool muslim);
// One of the reader's own files; `name` may name a file in a folder
// ("pdfjs/pdf_viewer.css").
Url assetUrl(std::string_view name);

// `main` in the page's frame, with its script (and a style of its own).
Html pageFrame(Ui ui, const std::string& title, const Url& otherUi, const Html& main,
               const std::string& searchText, std::string_view script,
               std::string_view style = {});
// A size as the desktop shows it: "1.5 GB", "1.5 ج.بايت".
std::string formatBytes(std::int64_t bytes, Ui ui);

// A QR code of `text` drawn as SVG, with `label` as its accessible name.
Html qrCodeSvg(const std::string& text, const std::string& label);

// A page, with the headers every page has: only the program's own scripts
// and styles, nothing sniffed, no referrer.
server::Answer htmlAnswer(int status, Html page);

}  // namespace vexalo::reader
