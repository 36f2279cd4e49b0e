// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <kainjow/mustache.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "reader/html.h"
#include "reader/reader_texts.h"

// Pages are made from the Mustache templates under src/reader/templates/,
// built into the program and parsed once. C++ gathers what a page shows as
// fields; the template decides how it looks. A template places a field with
// {{name}}, which escapes it, and asks for a text by its key with
// {{t.key}}; {{{name}}} is only for markup another template made (a test
// holds the names allowed so).
namespace vexalo::reader {

class Fields {
 public:
  // Outside text or a text the program chose: escaped where it is placed.
  Fields& text(const std::string& name, std::string_view value);
  Fields& url(const std::string& name, const Url& value);
  Fields& number(const std::string& name, long long value);
  Fields& flag(const std::string& name, bool value);
  Fields& list(const std::string& name, const std::vector<Fields>& items);
  Fields& texts(const std::string& name, const std::vector<std::string>& items);
  Fields& fields(const std::string& name, const Fields& nested);
  // Markup made by a template (a part of a page).
  Fields& markup(const std::string& name, const Html& part);

  const kainjow::mustache::data& data() const { return data_; }

 private:
  kainjow::mustache::data data_{kainjow::mustache::data::type::object};
};

// The template `name` ("listing", "parts/content_card") with `fields`, its
// texts in `ui`'s language. A name without a template is a fault of the
// program: it throws std::logic_error.
Html renderTemplate(std::string_view name, Ui ui, const Fields& fields);

// Every template's name and source as built into the program, for the tests.
struct TemplateSource {
  std::string_view name;
  std::string_view source;
};
std::vector<TemplateSource> templateSources();

// The text of the phrase with this key, none when there is no such key.
const Phrase* phraseWithKey(std::string_view key);

}  // namespace vexalo::reader
