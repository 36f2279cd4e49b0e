// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/page_template.h"

#include <array>
#include <map>
#include <stdexcept>
#include <utility>

namespace vexalo::reader {

// Written by the build from the files under templates/.
const std::vector<std::pair<std::string_view, std::string_view>>& embeddedTemplates();

namespace {

using Mustache = kainjow::mustache::mustache;
using Data = kainjow::mustache::data;

constexpr std::array kPhrases = {
#define VEXALO_READER_PHRASE_ENTRY(key, english, arabic) \
  std::pair<std::string_view, Phrase>{#key, Phrase{english, arabic}},
    VEXALO_READER_PHRASES(VEXALO_READER_PHRASE_ENTRY)
#undef VEXALO_READER_PHRASE_ENTRY
};

// Templates are written for their readers: a line break and the indentation
// after it mean nothing, so markup can be laid out on lines without a space
// appearing between two elements; inside a tag they separate attributes.
std::string withoutLayout(std::string_view source) {
  std::string text;
  text.reserve(source.size());
  bool inTag = false;
  for (std::size_t at = 0; at < source.size(); ++at) {
    const char c = source[at];
    if (c == '\r' || c == '\n') {
      while (at + 1 < source.size() &&
             (source[at + 1] == ' ' || source[at + 1] == '\t' || source[at + 1] == '\n' ||
              source[at + 1] == '\r'))
        ++at;
      if (inTag && !text.empty() && text.back() != ' ') text += ' ';
      continue;
    }
    if (c == '<') inTag = true;
    if (c == '>') inTag = false;
    text += c;
  }
  return text;
}

struct Parsed {
  std::string name;
  // Rendering only reads the parsed template: it writes to it only to keep
  // an error, which needs a partial or a lambda, and the templates use
  // neither. So one parse serves every thread of the server.
  mutable Mustache mustache;
};

const std::vector<Parsed>& parsedTemplates() {
  static const std::vector<Parsed> parsed = [] {
    std::vector<Parsed> all;
    for (const auto& [name, source] : embeddedTemplates()) {
      Mustache mustache(withoutLayout(source));
      if (!mustache.is_valid())
        throw std::logic_error("the template " + std::string(name) +
                               " cannot be read: " + mustache.error_message());
      mustache.set_custom_escape([](const std::string& text) { return escapeText(text); });
      all.push_back({std::string(name), std::move(mustache)});
    }
    return all;
  }();
  return parsed;
}

// The texts a template asks for by key, {{t.key}}, in one UI language.
const Data& textsIn(Ui ui) {
  static const std::array<Data, 2> texts = [] {
    std::array<Data, 2> both;
    for (const Ui language : {Ui::en, Ui::ar}) {
      Data keyed{Data::type::object};
      for (const auto& [key, phrase] : kPhrases) keyed.set(std::string(key), std::string(phrase.in(language)));
      both[language == Ui::ar ? 1 : 0].set("t", keyed);
    }
    return both;
  }();
  return texts[ui == Ui::ar ? 1 : 0];
}

}  // namespace

Fields& Fields::text(const std::string& name, std::string_view value) {
  data_.set(name, std::string(value));
  return *this;
}

Fields& Fields::url(const std::string& name, const Url& value) {
  data_.set(name, value.text());
  return *this;
}

Fields& Fields::number(const std::string& name, long long value) {
  data_.set(name, std::to_string(value));
  return *this;
}

Fields& Fields::flag(const std::string& name, bool value) {
  data_.set(name, Data(value));
  return *this;
}

Fields& Fields::list(const std::string& name, const std::vector<Fields>& items) {
  Data list{Data::type::list};
  for (const Fields& item : items) list.push_back(item.data_);
  data_.set(name, list);
  return *this;
}

Fields& Fields::texts(const std::string& name, const std::vector<std::string>& items) {
  Data list{Data::type::list};
  for (const std::string& item : items) list.push_back(Data(item));
  data_.set(name, list);
  return *this;
}

Fields& Fields::fields(const std::string& name, const Fields& nested) {
  data_.set(name, nested.data_);
  return *this;
}

Fields& Fields::markup(const std::string& name, const Html& part) {
  data_.set(name, part.str());
  return *this;
}

Html renderTemplate(std::string_view name, Ui ui, const Fields& fields) {
  for (const Parsed& parsed : parsedTemplates()) {
    if (parsed.name != name) continue;
    kainjow::mustache::context<std::string> context(&textsIn(ui));
    context.push(&fields.data());
    return Html(parsed.mustache.render(context));
  }
  throw std::logic_error("no template is named " + std::string(name));
}

std::vector<TemplateSource> templateSources() {
  std::vector<TemplateSource> all;
  for (const auto& [name, source] : embeddedTemplates()) all.push_back({name, source});
  return all;
}

const Phrase* phraseWithKey(std::string_view key) {
  for (const auto& [candidate, phrase] : kPhrases)
    if (candidate == key) return &phrase;
  return nullptr;
}

}  // namespace vexalo::reader
