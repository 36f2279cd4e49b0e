// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/html.h"

#include <cctype>

namespace vexalo::reader {

namespace {

// Makes outside text fit for pages and addresses. escapeText goes through a text one UTF-8
// sequence at a time, while Url either joins percent-encoded pieces or takes a whole web address
// after checking it. The escaping and the address check share one test for well-formed UTF-8.
// Url's calls add to the end of its text, so segments must come before the first param.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Read without a check, so `at` must lie inside the text; both callers loop only while it does.
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // The range allowed for the second byte. Some lead bytes narrow it, which rules out overlong
  // forms (E0 80 80), surrogates (ED A0 80) and values above U+10FFFF (F4 90 80 80).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text; this must come before the following bytes are read.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

bool isUnreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) {
      out += kReplacement;
      // Only one byte is skipped, so a broken lead byte does not swallow what follows: C3 before
      // "<" gives U+FFFD and then "&lt;".
      ++at;
      continue;
    }
    if (length > 1) {
      out.append(text.substr(at, length));
      at += length;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\t':
      case '\n':
      case '\r': out += c; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out += kReplacement;
        } else {
          out += c;
        }
    }
    ++at;
  }
  return out;
}

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      out += '%';
      // The high four bits, then the low four: "/" is 2F and becomes "%2F", so it cannot split a
      // segment in two.
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

Url Url::path(std::initializer_list<std::string_view> segments, bool trailingSlash) {
  Url url;
  for (const std::string_view segment : segments) url.text_ += "/" + percentEncode(segment);
  // Without segments the loop adds nothing, and the address is still "/".
  if (trailingSlash || segments.size() == 0) url.text_ += "/";
  return url;
}

std::optional<Url> Url::web(std::string_view address) {
  std::string lowered;
  for (std::size_t i = 0; i < address.size() && i < 8; ++i)
    lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(address[i])));
  const bool http = lowered.rfind("http://", 0) == 0;
  const bool https = lowered.rfind("https://", 0) == 0;
  if (!http && !https) return std::nullopt;
  const std::size_t hostStart = http ? 7 : 8;
  if (address.size() <= hostStart || address[hostStart] == '/') return std::nullopt;
  for (std::size_t at = 0; at < address.size();) {
    const auto c = static_cast<unsigned char>(address[at]);
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`')
      return std::nullopt;
    const std::size_t length = utf8SequenceLength(address, at);
    if (length == 0) return std::nullopt;
    at += length;
  }
  Url url;
  url.text_ = std::string(address);
  // The address may bring its own query, and param then continues it with "&".
  url.hasQuery_ = url.text_.find('?') != std::string::npos;
  return url;
}

Url& Url::segment(std::string_view segment) {
  // An ending slash is dropped first, so "/a/" and "b" give "/a/b", not "/a//b".
  if (!text_.empty() && text_.back() == '/') text_.pop_back();
  text_ += "/" + percentEncode(segment);
  return *this;
}

Url& Url::slash() {
  if (text_.empty() || text_.back() != '/') text_ += '/';
  return *this;
}

Url& Url::param(std::string_view name, std::string_view value) {
  text_ += hasQuery_ ? '&' : '?';
  hasQuery_ = true;
  text_ += percentEncode(name) + "=" + percentEncode(value);
  return *this;
}

Html& Html::append(const Html& other) {
  text_ += other.text_;
  return *this;
}

}  // namespace vexalo::reader
