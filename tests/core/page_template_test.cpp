// SPDX-License-Identifier: GPL-3.0-or-later
// The pages' templates: what they may place unescaped, the texts they ask
// for, and outside texts kept as text through every one of them.
#include "reader/page_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace vexalo::reader {
namespace {

// The fields a template may place unescaped ({{{name}}}): each holds markup
// that another template made, never a text from outside.
const std::set<std::string> kMarkupFields = {
    "main",       "cards",       "qrCode",      "notices",   "liteForm",
    "fullForm",   "activity",    "languages",   "storage",   "updateEvery",
    "uiChoice",   "sharing",     "stopForm",    "body",      "changeFields",
    "running",    "queued",      "pauseOrResumeForm",        "cancelForm",
    "dismissForm", "switchForm", "changeForm",
};

struct Tag {
  char kind;  // 0 for a field, or '#', '^', '/', '{', '&', '!', '>', '='
  std::string name;
};

std::vector<Tag> tagsOf(std::string_view source) {
  std::vector<Tag> tags;
  const std::string text(source);
  static const std::regex tag(R"(\{\{(\{?)([#^/&!>=]?)\s*([^}]*?)\s*\}?\}\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    char kind = m[1].length() ? '{' : (m[2].length() ? m[2].str()[0] : 0);
    tags.push_back({kind, m[3].str()});
  }
  return tags;
}

TEST(PageTemplates, OnlyMarkupTheProgramMadeIsPlacedUnescaped) {
  ASSERT_FALSE(templateSources().empty());
  for (const TemplateSource& source : templateSources()) {
    for (const Tag& tag : tagsOf(source.source)) {
      if (tag.kind == '{' || tag.kind == '&')
        EXPECT_TRUE(kMarkupFields.count(tag.name)) << source.name << " places " << tag.name << " unescaped";
      // A partial is parsed anew at every page, a lambda runs code from the
      // data, and new delimiters would hide tags from this test.
      EXPECT_TRUE(tag.kind != '>' && tag.kind != '=') << source.name << ": " << tag.name;
    }
  }
}

TEST(PageTemplates, EveryTextAskedForHasAKey) {
  for (const TemplateSource& source : templateSources()) {
    for (const Tag& tag : tagsOf(source.source)) {
      if (tag.name.rfind("t.", 0) != 0) continue;
      EXPECT_NE(phraseWithKey(tag.name.substr(2)), nullptr) << source.name << " asks for " << tag.name;
    }
  }
  ASSERT_NE(phraseWithKey("searchTheLibrary"), nullptr);
  EXPECT_EQ(phraseWithKey("searchTheLibrary")->in(Ui::ar), "ابحث في المكتبة");
  EXPECT_EQ(phraseWithKey("noSuchText"), nullptr);
}

// The words of a page are the texts': a template holds markup only, so that
// another UI language needs texts, not templates.
TEST(PageTemplates, TemplatesHoldNoWordsOfTheirOwn) {
  static const std::regex tagsAndFields(R"(\{\{[^}]*\}?\}\}|<[^>]*>|&[a-z]+;)");
  for (const TemplateSource& source : templateSources()) {
    const std::string left = std::regex_replace(std::string(source.source), tagsAndFields, " ");
    const bool latinLetter = std::any_of(left.begin(), left.end(), [](unsigned char c) { return std::isalpha(c); });
    // Arabic letters are two bytes led by 0xD8 to 0xDB.
    const bool arabicLetter = std::any_of(left.begin(), left.end(), [](unsigned char c) { return c >= 0xD8 && c <= 0xDB; });
    EXPECT_FALSE(latinLetter || arabicLetter) << source.name << " holds words: " << left;
  }
}

// Every template, every field filled with a hostile text and every section
// shown: the texts stay text.
TEST(PageTemplates, HostileTextsStayTextInEveryTemplate) {
  const std::string hostile[] = {
      "<script>window.__pwned=1</script>",
      "\"><img src=x onerror=window.__pwned=1>",
      "' onmouseover='window.__pwned=1",
      "\xE2\x80\xAE<b>rorrim</b>",
      "\xFF<svg onload=window.__pwned=1>",
  };
  for (const TemplateSource& source : templateSources()) {
    std::set<std::string> fields, sections;
    for (const Tag& tag : tagsOf(source.source)) {
      if (tag.name.rfind("t.", 0) == 0 || tag.name == ".") continue;
      if (tag.kind == 0) fields.insert(tag.name);
      if (tag.kind == '#' || tag.kind == '^') sections.insert(tag.name);
    }
    for (const std::string& text : hostile) {
      Fields page;
      for (const std::string& name : sections) page.flag(name, true);
      for (const std::string& name : fields) page.text(name, text);
      for (const Tag& tag : tagsOf(source.source))
        if (tag.kind == '{' || tag.kind == '&') page.markup(tag.name, Html());
      for (const Ui ui : {Ui::en, Ui::ar}) {
        const std::string out = renderTemplate(source.name, ui, page).str();
        for (const char* raw : {"<script>window", "<img src=x", "<b>rorrim", "<svg onload", "onmouseover='window", "\xFF"})
          EXPECT_EQ(out.find(raw), std::string::npos) << source.name << " let " << raw << " through";
        if (!fields.empty())
          EXPECT_NE(out.find(escapeText(text)), std::string::npos) << source.name << " lost " << text;
      }
    }
  }
}

TEST(PageTemplates, TextsComeInThePagesLanguage) {
  Fields page;
  page.text("heading", "x").flag("hasDetail", false).flag("hasAction", true)
      .url("actionUrl", Url::path({"en", "read"}, true)).text("action", "Back");
  const std::string english = renderTemplate("problem", Ui::en, page).str();
  EXPECT_EQ(english, "<div class=\"problem\"><h1>x</h1><p><a class=\"button\" href=\"/en/read/\">Back</a></p></div>");
  Fields frame;
  frame.text("lang", "ar").markup("main", Html());
  const std::string arabic = renderTemplate("parts/frame", Ui::ar, frame).str();
  EXPECT_NE(arabic.find(">ابحث في المكتبة</label>"), std::string::npos) << arabic;
  EXPECT_THROW(renderTemplate("no/such/page", Ui::en, page), std::logic_error);
}

}  // namespace
}  // namespace vexalo::reader
