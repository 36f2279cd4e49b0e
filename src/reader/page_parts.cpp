// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/page_parts.h"

#include "reader/page_template.h"

#include <qrcodegen.hpp>

#include <algorithm>
#include <cstdio>
#include <cctype>

namespace vexalo::reader {

namespace {

// Scripts and styles come from this server's own files only; nothing inline.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; "
    "font-src 'self' data:; media-src 'self'; connect-src 'self'; worker-src 'self' blob:; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

}  // namespace

std::vector<std::string> pathSegments(const std::string& path) {
  std::vector<std::string> segments;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  // "/en/read/" ends with an empty segment; "/" has only that one.
  if (!segments.empty() && segments.back().empty()) segments.pop_back();
  return segments;
}

bool isId(const std::string& text) {
  return !text.empty() && text.size() <= 15 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

Url readUrl(Ui ui) { return Url::path({uiCode(ui), "read"}, true); }

// `name` may name a file in a folder ("pdfjs/pdf_viewer.css"): each step is a
// segment of its own, so that what the file names beside it resolves there.
Url assetUrl(std::string_view name) {
  Url url = Url::path({"reader", "assets"});
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    url.segment(name.substr(start, end - start));
    start = end + 1;
  }
  return url;
}

server::Answer htmlAnswer(int status, Html page) {
  server::Answer answer;
  answer.status = status;
  answer.contentType = "text/html; charset=utf-8";
  answer.body = page.take();
  answer.headers = {
      {"Content-Security-Policy", kPagePolicy},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-cache"},
  };
  return answer;
}

Html pageFrame(Ui ui, const std::string& title, const Url& otherUi, const Html& main,
               const std::string& searchText, std::string_view script, std::string_view style) {
  Fields page;
  page.text("lang", uiCode(ui))
      .text("dir", ui == Ui::ar ? "rtl" : "ltr")
      .text("otherLang", uiCode(ui == Ui::ar ? Ui::en : Ui::ar))
      .url("styleUrl", assetUrl("reader.css"))
      .url("scriptUrl", assetUrl(script))
      .url("homeUrl", readUrl(ui))
      .url("searchUrl", readUrl(ui).segment("search"))
      .url("otherUiUrl", otherUi)
      .url("aboutUrl", readUrl(ui).segment("about"))
      .text("searchText", searchText)
      .markup("main", main);
  if (!title.empty()) page.text("title", title);
  if (!style.empty()) page.url("pageStyleUrl", assetUrl(style));
  return renderTemplate("parts/frame", ui, page);
}

Url listingUrl(Ui ui, const std::string& abr, bool muslim) {
  return readUrl(ui).segment(abr).segment(muslim ? "muslims" : "non-muslims");
}

// A QR code of `text` drawn as SVG, one rectangle per run of dark modules
// in a row.
Html qrCodeSvg(const std::string& text, const std::string& label) {
  const qrcodegen::QrCode code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
  // The quiet zone the standard asks for.
  const int border = 4;
  std::string path;
  for (int y = 0; y < code.getSize(); ++y) {
    for (int x = 0; x < code.getSize();) {
      if (!code.getModule(x, y)) {
        ++x;
        continue;
      }
      int run = 1;
      while (x + run < code.getSize() && code.getModule(x + run, y)) ++run;
      const std::string width = std::to_string(run);
      path += "M" + std::to_string(x + border) + " " + std::to_string(y + border) + "h" + width +
              "v1h-" + width + "z";
      x += run;
    }
  }
  Fields svg;
  svg.number("size", code.getSize() + border * 2).text("label", label).text("path", path);
  // The code's own texts are not the page's: any language will do.
  return renderTemplate("parts/qr_code", Ui::en, svg);
}

std::string formatBytes(std::int64_t bytes, Ui ui) {
  static constexpr const char* kEnglish[] = {"B", "KB", "MB", "GB", "TB"};
  static constexpr const char* kArabic[] = {"بايت", "ك.بايت", "م.بايت", "ج.بايت", "ت.بايت"};
  double value = static_cast<double>(std::max<std::int64_t>(bytes, 0));
  int unit = 0;
  while (value >= 1024 && unit < 4) {
    value /= 1024;
    ++unit;
  }
  char number[32];
  std::snprintf(number, sizeof number, unit == 0 ? "%.0f" : "%.1f", value);
  return std::string(number) + " " + (ui == Ui::ar ? kArabic[unit] : kEnglish[unit]);
}

}  // namespace vexalo::reader
