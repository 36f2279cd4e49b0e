// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Pages are made so that no outside text can become markup: markup comes
// only from the program's templates, texts are escaped for the body or for a
// quoted attribute where a template places them, and addresses are built from
// percent-encoded pieces.
namespace vexalo::reader {

enum class Ui;
class Fields;

// Escapes &, <, >, " and ' so that the text stays text in the body and in a
// quoted attribute alike. Bytes that are not UTF-8 become U+FFFD, and so do
// the C0 controls but tab and line feeds.
std::string escapeText(std::string_view text);

// Percent-encodes everything but the unreserved characters of RFC 3986.
std::string percentEncode(std::string_view text);

// An address of this server, or a checked one of the web.
class Url {
 public:
  // "/" and each segment percent-encoded, joined by "/"; a trailing "/"
  // when `trailingSlash`.
  static Url path(std::initializer_list<std::string_view> segments, bool trailingSlash = false);
  // An address of the web as given, when it is an absolute http or https
  // address without spaces or controls; none otherwise (javascript:, data:).
  static std::optional<Url> web(std::string_view address);

  // Adds "/" and the segment, percent-encoded, before any query.
  Url& segment(std::string_view segment);
  Url& slash();
  // Adds "?name=value" or "&name=value", both percent-encoded.
  Url& param(std::string_view name, std::string_view value);

  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool hasQuery_ = false;
};

// Markup the program made: a page or a part of one, as a template made it
// (only templates make it, so outside text cannot become markup).
class Html {
 public:
  Html() = default;
  Html& append(const Html& other);

  const std::string& str() const { return text_; }
  std::string take() { return std::move(text_); }

 private:
  // What a template made.
  friend Html renderTemplate(std::string_view name, Ui ui, const Fields& fields);
  explicit Html(std::string markup) : text_(std::move(markup)) {}

  std::string text_;
};

}  // namespace vexalo::reader
