// SPDX-License-Identifier: GPL-3.0-or-later
// Texts and addresses put into the reader's pages: nothing outside can become
// markup, a script address or a header of its own.
#include "reader/html.h"

#include <gtest/gtest.h>

#include "reader/page_template.h"
#include "reader/reader_site.h"

namespace vexalo::reader {
namespace {

TEST(ReaderEscaping, TextsStayTextInTheBodyAndInAttributes) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"plain", "plain"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"it's & more", "it&#39;s &amp; more"},
      {"&amp;", "&amp;amp;"},
      {"الصَّلاة", "الصَّلاة"},
      {"\xE2\x80\xAE" "abc", "\xE2\x80\xAE" "abc"},  // an override stays, as text
      {"line\nbreak\ttab", "line\nbreak\ttab"},
      {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
      {"\x1B[31m", "\xEF\xBF\xBD[31m"},
      {"\xFF\xFE<", "\xEF\xBF\xBD\xEF\xBF\xBD&lt;"},                  // not UTF-8
      {"\xC0\xBC", "\xEF\xBF\xBD\xEF\xBF\xBD"},                       // an overlong "<"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},       // a surrogate
      {"cut \xD8", "cut \xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escapeText(c.text), c.escaped) << c.text;
    // As a template places it in an attribute.
    Fields code;
    code.number("size", 1).text("label", c.text);
    const std::string svg = renderTemplate("parts/qr_code", Ui::en, code).str();
    EXPECT_NE(svg.find(" aria-label=\"" + c.escaped + "\""), std::string::npos) << svg;
  }
}

TEST(ReaderEscaping, OnlyAbsoluteWebAddressesBecomeLinks) {
  const struct {
    std::string address;
    bool accepted;
  } cases[] = {
      {"https://example.org/a?b=c&d=e", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"https://ar.example.org/مقالة", true},
      {"javascript:alert(1)", false},
      {"JaVaScRiPt:alert(1)", false},
      {" javascript:alert(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"vbscript:msgbox", false},
      {"//evil.example/x", false},
      {"/local/path", false},
      {"https:///nohost", false},
      {"https://", false},
      {"https://example.org/a b", false},
      {"https://example.org/\"onmouseover=\"x", false},
      {"https://example.org/<x>", false},
      {"https://example.org/\x01", false},
      {"https://example.org/\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Url::web(c.address).has_value(), c.accepted) << c.address;
}

TEST(ReaderEscaping, AddressesAreBuiltFromEncodedPieces) {
  EXPECT_EQ(Url::path({"en", "read"}, true).text(), "/en/read/");
  EXPECT_EQ(Url::path({"en", "read"}, true).segment("fr").segment("muslims").text(),
            "/en/read/fr/muslims");
  EXPECT_EQ(Url::path({"a/b", "../c", "d e"}).text(), "/a%2Fb/..%2Fc/d%20e");
  Url search = Url::path({"en", "read", "search"});
  search.param("q", "a&b=c\"<>").param("lang", "ع");
  EXPECT_EQ(search.text(), "/en/read/search?q=a%26b%3Dc%22%3C%3E&lang=%D8%B9");
  Fields problem;
  problem.text("heading", "").flag("hasAction", true).url("actionUrl", search);
  EXPECT_NE(renderTemplate("problem", Ui::en, problem)
                .str()
                .find(" href=\"/en/read/search?q=a%26b%3Dc%22%3C%3E&amp;lang=%D8%B9\""),
            std::string::npos);
}

TEST(ReaderEscaping, SavedFileNamesAreOfferedForEveryBrowser) {
  const struct {
    std::string name;
    std::string disposition;
  } cases[] = {
      {"book.pdf", "attachment; filename=\"book.pdf\"; filename*=UTF-8''book.pdf"},
      {"a b.pdf", "attachment; filename=\"a b.pdf\"; filename*=UTF-8''a%20b.pdf"},
      {"كتاب.pdf",
       "attachment; filename=\"____.pdf\"; filename*=UTF-8''%D9%83%D8%AA%D8%A7%D8%A8.pdf"},
      {"x\".pdf\r\nSet-Cookie: a=b",
       "attachment; filename=\"x_.pdf__Set-Cookie: a=b\"; "
       "filename*=UTF-8''x%22.pdf%0D%0ASet-Cookie%3A%20a%3Db"},
      {"50%;.pdf", "attachment; filename=\"50__.pdf\"; filename*=UTF-8''50%25%3B.pdf"},
      {"", "attachment; filename=\"file\"; filename*=UTF-8''"},
  };
  for (const auto& c : cases) EXPECT_EQ(attachmentDisposition(c.name), c.disposition) << c.name;
}

}  // namespace
}  // namespace vexalo::reader
