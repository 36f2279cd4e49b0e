// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/reader_site.h"


#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "database/database.h"
#include "reader/html.h"
#include "reader/library_view.h"
#include "reader/page_parts.h"
#include "reader/page_template.h"
#include "reader/reader_texts.h"
#include "server/catalog.h"
#include "server/disk_file.h"
#include "server/query.h"
#include "server/storage_path.h"
#include "utils/paths.h"
#include "utils/route_utils.h"

namespace vexalo::reader {

namespace fs = std::filesystem;
namespace ph = phrases;

namespace {

// A stored file opened on its own can run nothing.
constexpr const char* kFilePolicy = "default-src 'none'; sandbox";

// A search over all languages asks for this many hits per language; a group with more gets a link
// that repeats the query for that language alone, which then asks for kMoreHitsPerLanguage.
constexpr int kFirstHitsPerLanguage = 3;
constexpr int kMoreHitsPerLanguage = 60;

// At most `limit` characters of UTF-8 text, cut between characters.
std::string cutToCharacters(const std::string& text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Bytes of the form 10xxxxxx continue a character, so only the others are counted and the cut
    // always falls before one of them. With limit 1, "éa" (C3 A9 61) counts C3, passes over A9 and
    // stops at 61, which returns the two bytes of "é".
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      if (characters == limit) return text.substr(0, at);
      ++characters;
    }
  }
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of blanks only must leave here: substr with npos as its start would throw. Past this line
  // a last non-blank character surely exists too.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string typeName(const std::string& key, Ui ui) {
  static const std::map<std::string, Phrase> names = {
      {"books", ph::typeBook},   {"articles", ph::typeArticle}, {"audios", ph::typeAudio},
      {"videos", ph::typeVideo}, {"apps", ph::typeApp},
  };
  const auto found = names.find(key);
  // A type without a phrase is shown by its key as stored, so a new kind of content still gets a
  // label.
  return found == names.end() ? key : std::string(found->second.in(ui));
}

// The text shown for a title: the UI's language first, the other when empty.
std::string shownTitle(const Row& content, Ui ui) {
  const std::string name = trimmed(textOf(content["name"]));
  const std::string nameAr = trimmed(textOf(content["name_ar"]));
  // The result is empty only when both names are empty or blank.
  if (ui == Ui::ar) return nameAr.empty() ? name : nameAr;
  return name.empty() ? nameAr : name;
}

// The Arabic name is used only in the Arabic UI and only when there is one; otherwise the English
// name stands in, even on an Arabic page.
std::string languageName(const HeldLanguage& language, Ui ui) {
  return ui == Ui::ar && !language.nameAr.empty() ? language.nameAr : language.nameEn;
}

Url contentUrl(Ui ui, std::int64_t id) {
  return readUrl(ui).segment("content").segment(std::to_string(id));
}

// `number` is the attachment's place in the content's list, counted from 1, not an id. content()
// gives out these numbers, and pdfReader() and attachmentFile() take them back, so all of them
// must count in the same order.
Url fileUrl(std::int64_t contentId, std::int64_t number) {
  return Url::path({"reader", "file", std::to_string(contentId), std::to_string(number)});
}

Url pictureUrl(std::int64_t contentId) {
  return Url::path({"reader", "picture", std::to_string(contentId)});
}


}  // namespace

// ---- answers -----------------------------------------------------------------

namespace {

// The target depends on the browser's languages, hence Vary: a cache must not hand one visitor's
// redirect to another whose Accept-Language differs.
server::Answer redirect(const Url& to) {
  server::Answer answer;
  answer.status = 302;
  answer.contentType = "text/plain; charset=utf-8";
  answer.headers = {{"Location", to.text()},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Referrer-Policy", "no-referrer"},
                    {"Vary", "Accept-Language"},
                    {"Cache-Control", "no-cache"}};
  return answer;
}

}  // namespace

Ui preferredUi(const std::string& acceptLanguage) {
  // "ar-SA,ar;q=0.9,en;q=0.8": the first language with the highest weight
  // among Arabic and English wins; neither named means English.
  double arabic = -1;
  // -1 means the language was not named, which stays distinct from a named one with weight 0.
  double english = -1;
  std::size_t start = 0;
  while (start < acceptLanguage.size()) {
    std::size_t end = acceptLanguage.find(',', start);
    if (end == std::string::npos) end = acceptLanguage.size();
    const std::string item = acceptLanguage.substr(start, end - start);
    start = end + 1;
    const std::size_t semicolon = item.find(';');
    // Without a semicolon substr gets npos as its length and takes the whole item, so "ar" and
    // "ar;q=0.9" both give the tag "ar".
    const std::string tag = server::asciiLowercase(trimmed(item.substr(0, semicolon)));
    // An item without a weight counts as 1, the highest in the standard's range.
    double weight = 1;
    if (semicolon != std::string::npos) {
      const std::string parameter = trimmed(item.substr(semicolon + 1));
      if (parameter.rfind("q=", 0) == 0) {
        try {
          weight = std::stod(parameter.substr(2));
        } catch (const std::exception&) {
          // A weight that is no number, as in "ar;q=x", counts as 0, so a malformed header never
          // makes the request fail.
          weight = 0;
        }
      }
    }
    // Only the part before the first hyphen counts: "ar-SA" and "ar-EG" are both Arabic. Each
    // language keeps the highest weight of its variants.
    const std::string primary = tag.substr(0, tag.find('-'));
    if (primary == "ar" && weight > arabic) arabic = weight;
    if (primary == "en" && weight > english) english = weight;
  }
  // Arabic needs a weight above 0, so "ar;q=0" gives English. "en;q=0.8,ar;q=0.9" leaves 0.9
  // against 0.8 and gives Arabic.
  return arabic > 0 && arabic > english ? Ui::ar : Ui::en;
}

// The header carries the name twice: `filename` in plain ASCII for clients that know nothing else,
// and `filename*` with the full UTF-8 name, percent-encoded. For "é;a.pdf" the first is "__a.pdf":
// one "_" for the two bytes of "é" and one for the semicolon. Quotes, backslashes and control
// characters are replaced because they would break the quoted string or the header line.
std::string attachmentDisposition(const std::string& fileName) {
  std::string fallback;
  for (const char c : fileName) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      // One "_" per character, not per byte.
      if ((byte & 0xC0) != 0x80) fallback += '_';
    } else if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\' || c == '/' || c == ';' ||
               c == '%') {
      fallback += '_';
    } else {
      fallback += c;
    }
  }
  // An empty name would otherwise give an empty quoted string.
  if (fallback.empty()) fallback = "file";
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + percentEncode(fileName);
}

// ---- the site ------------------------------------------------------------------

struct ReaderSite::Impl {
  // Must stay declared before `library`: members are initialized in this order, and the library is
  // built from the paths in these options.
  Options options;
  LibraryView library;
  std::string assetsRoot;  // canonical, empty when the folder is missing

  explicit Impl(Options given)
      : options(std::move(given)), library(options.databasePath, options.storagePath) {
    // With an error code canonical() does not throw, so a missing assets folder does not stop the
    // site from being built: assetsRoot stays empty and asset() answers 404 to every request.
    std::error_code ec;
    const fs::path root = fs::canonical(paths::fromUtf8(options.assetsFolder), ec);
    if (!ec) assetsRoot = paths::toUtf8(root);
  }

  // The log function is optional; calling an empty std::function would throw, and most calls come
  // from inside a catch block.
  void log(const std::string& line) const {
    if (options.log) options.log(line);
  }

  std::optional<server::Answer> route(const server::Request& request) const;

  // Pages.
  Html frame(Ui ui, const std::string& title, const Url& otherUi, const Html& main,
             const std::string& searchText = {}, bool pdfReader = false) const;
  server::Answer home(Ui ui) const;
  server::Answer listing(Ui ui, const std::string& abr, bool muslim,
                         const server::Request& request) const;
  server::Answer content(Ui ui, std::int64_t id, const server::Request& request) const;
  server::Answer pdfReader(Ui ui, std::int64_t id, std::int64_t number) const;
  server::Answer search(Ui ui, const server::Request& request) const;
  server::Answer about(Ui ui) const;
  server::Answer problem(Ui ui, int status, const Phrase& heading, const Phrase& detail,
                         const Phrase& action) const;
  server::Answer notFound(Ui ui) const;
  server::Answer unreadable(Ui ui) const;

  // Files.
  server::Answer picture(std::int64_t id) const;
  server::Answer attachmentFile(std::int64_t id, std::int64_t number, bool download) const;
  server::Answer asset(const std::string& relative) const;

  Html contentCard(Ui ui, const Row& content, const std::string& author) const;
};

ReaderSite::ReaderSite(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

ReaderSite::~ReaderSite() = default;

std::optional<server::Answer> ReaderSite::answer(const server::Request& request) const {
  return impl_->route(request);
}

// Two refusals differ here. No answer means that the address is not the reader's, so the caller
// may try something else; a 404 answer means that it lies under the reader's addresses but names
// nothing. Ids are checked with isId before std::stoll: at most 15 digits always fit 64 bits, so
// the conversion cannot throw.
std::optional<server::Answer> ReaderSite::Impl::route(const server::Request& request) const {
  // The reader only reads.
  if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
  const std::vector<std::string> segments = pathSegments(request.path);
  // The bare "/" names no language, so the browser's preference picks the start page. All other
  // pages take their language from the address alone.
  if (segments.empty()) return redirect(readUrl(preferredUi(request.acceptLanguage)));

  // These addresses carry no UI language and are handled outside the try block below; picture()
  // and attachmentFile() catch their own exceptions, since a failed file is not answered with a
  // whole page.
  if (segments[0] == "reader") {
    // The files: pictures, attachments and the reader's own.
    if (segments.size() == 3 && segments[1] == "picture" && isId(segments[2]))
      return picture(std::stoll(segments[2]));
    if (segments.size() == 4 && segments[1] == "file" && isId(segments[2]) &&
        isId(segments[3]))
      return attachmentFile(std::stoll(segments[2]), std::stoll(segments[3]),
                            request.hasParam("download"));
    if (segments.size() >= 3 && segments[1] == "assets") {
      // The rest of the path is taken as it stands, slashes included, so that
      // "/reader/assets/pdfjs/pdf_viewer.css" gives "pdfjs/pdf_viewer.css". The three segments
      // checked above ensure that the path is longer than the prefix.
      const std::string prefix = "/reader/assets/";
      return asset(request.path.substr(prefix.size()));
    }
    return notFound(Ui::en);
  }

  if (segments.size() < 2 || (segments[0] != "en" && segments[0] != "ar") || segments[1] != "read")
    return std::nullopt;
  const Ui ui = segments[0] == "ar" ? Ui::ar : Ui::en;
  const std::vector<std::string> rest(segments.begin() + 2, segments.end());
  // Whatever a page throws while it reads the library or fills its template ends here: the cause
  // goes to the log and the visitor gets a 503 page without it.
  try {
    if (rest.empty()) return home(ui);
    if (rest.size() == 1 && rest[0] == "search") return search(ui, request);
    if (rest.size() == 1 && rest[0] == "about") return about(ui);
    if (rest.size() == 2 && rest[0] == "content" && isId(rest[1]))
      return content(ui, std::stoll(rest[1]), request);
    if (rest.size() == 4 && rest[0] == "content" && isId(rest[1]) && rest[2] == "file" &&
        isId(rest[3]))
      return pdfReader(ui, std::stoll(rest[1]), std::stoll(rest[3]));
    // Comes after the content addresses, since both forms can have two segments. The first segment
    // is not checked here: listing() looks it up and answers 404 when the library does not hold
    // that language for the audience.
    if (rest.size() == 2 && (rest[1] == "muslims" || rest[1] == "non-muslims"))
      return listing(ui, rest[0], rest[1] == "muslims", request);
  } catch (const std::exception& e) {
    log("Reader: the page " + request.path + " could not be made: " + e.what());
    return unreadable(ui);
  }
  return notFound(ui);
}

Html ReaderSite::Impl::frame(Ui ui, const std::string& title, const Url& otherUi, const Html& main,
                             const std::string& searchText, bool pdfReader) const {
  // The PDF page has its own script and needs the viewer's style besides the common one. The other
  // pages name no style, and pageFrame then leaves that field out.
  return pdfReader ? pageFrame(ui, title, otherUi, main, searchText, "pdf_reader.js",
                               "pdfjs/pdf_viewer.css")
                   : pageFrame(ui, title, otherUi, main, searchText, "reader.js");
}

// Both audiences are handed to the template even when one has no languages; `anyLanguage` tells it
// which case it is. The order of the loop, false then true, is the order of the sections.
server::Answer ReaderSite::Impl::home(Ui ui) const {
  std::vector<Fields> audiences;
  for (const bool muslim : {false, true}) {
    std::vector<Fields> languages;
    for (const HeldLanguage& language : library.held(muslim)) {
      Fields item;
      item.url("url", listingUrl(ui, language.abr, muslim))
          .text("native", language.originalName.empty() ? language.nameEn : language.originalName)
          .text("name", languageName(language, ui));
      languages.push_back(std::move(item));
    }
    Fields audience;
    audience.text("id", muslim ? "learn" : "discover")
        .flag("muslim", muslim)
        .flag("anyLanguage", !languages.empty())
        .list("languages", languages);
    audiences.push_back(std::move(audience));
  }
  Fields page;
  page.list("audiences", audiences);
  // The title is empty on purpose: pageFrame then sets no title field and leaves the choice to the
  // frame's template.
  return htmlAnswer(200, frame(ui, {}, readUrl(ui == Ui::ar ? Ui::en : Ui::ar),
                               renderTemplate("home", ui, page)));
}

// One content as it appears in a listing. `hasPicture` looks for the stored file, not just for a
// name in the row; the picture's address is set either way, so the template must go by the flag.
Html ReaderSite::Impl::contentCard(Ui ui, const Row& content, const std::string& author) const {
  const std::int64_t id = content["id"].asInt();
  Fields card;
  card.url("url", contentUrl(ui, id))
      .flag("hasPicture", library.storedFilePath(textOf(content["image"])).has_value())
      .url("pictureUrl", pictureUrl(id))
      .text("title", shownTitle(content, ui))
      .text("type", typeName(textOf(content["content_type"]), ui))
      .flag("hasAuthor", !author.empty())
      .text("author", author);
  return renderTemplate("parts/content_card", ui, card);
}

// A page of one language's contents for one audience, narrowed by "q" when given. The query and
// the page number travel in every link made here (previous, next, other language), so that moving
// around keeps the visitor's place.
server::Answer ReaderSite::Impl::listing(Ui ui, const std::string& abr, bool muslim,
                                         const server::Request& request) const {
  const auto language = library.heldLanguage(abr, muslim);
  if (!language) return notFound(ui);
  // Blanks go first, so they do not use up the allowed length, and a query of blanks only is the
  // same as none.
  const std::string query = cutToCharacters(trimmed(request.param("q")), kLongestQuery);
  std::int64_t page = 1;
  const std::string pageText = request.param("page");
  // Text that is not an id ("abc", "-1", empty) leaves the first page. What was asked is only a
  // wish: from here on the code uses `found.page`, the page the library reports.
  if (isId(pageText)) page = std::stoll(pageText);
  const ListingPage found = library.listing(*language, muslim, query, page);
  // The names are fetched in one call for the whole page rather than card by card. A content
  // without an entry gets an empty author, which hides that line on its card.
  const auto authors = library.authorNames(found.contents);

  const Phrase& audience = muslim ? ph::learnYourReligion : ph::discoverIslam;
  const std::string name = languageName(*language, ui);
  // Built from the abbreviation the library holds rather than from the one in the request.
  const Url here = listingUrl(ui, language->abr, muslim);
  Html cards;
  for (const Row& content : found.contents) {
    const auto author = authors.find(content["id"].asInt());
    cards.append(contentCard(ui, content, author == authors.end() ? std::string() : author->second));
  }
  Fields fields;
  fields.url("homeUrl", readUrl(ui))
      .flag("muslim", muslim)
      .text("name", name)
      .flag("hasNative", !language->originalName.empty() && language->originalName != name)
      .text("native", language->originalName)
      .url("here", here)
      .text("searchLabel", fill(ph::searchInListing.in(ui), name))
      .text("query", query)
      .text("count", found.total == 0   ? std::string((query.empty() ? ph::noContentsYet : ph::noResults).in(ui))
                     : found.total == 1 ? std::string(ph::oneContent.in(ui))
                                        : fill(ph::contentsCount.in(ui), std::to_string(found.total)))
      .flag("anyCard", !found.contents.empty())
      .markup("cards", cards);
  // The pager exists only when there is something to turn to. On page 2 of 3 it shows "2 / 3" with
  // links to 1 and 3. Both addresses are set even at the ends, where one would lead to page 0 or
  // past the last; hasPrevious and hasNext say which may be shown.
  if (found.lastPage > 1) {
    auto pageUrl = [&](std::int64_t number) {
      // A copy for each call: param() changes the address it is called on, so adding to `here`
      // itself would pile up parameters.
      Url url = here;
      if (!query.empty()) url.param("q", query);
      return url.param("page", std::to_string(number));
    };
    Fields pager;
    pager.flag("hasPrevious", found.page > 1)
        .url("previousUrl", pageUrl(found.page - 1))
        .text("pageOf", fill(ph::pageOf.in(ui), std::to_string(found.page) + " / " +
                                                   std::to_string(found.lastPage)))
        .flag("hasNext", found.page < found.lastPage)
        .url("nextUrl", pageUrl(found.page + 1));
    fields.fields("paged", pager);
  }
  const Html main = renderTemplate("listing", ui, fields);
  Url other = listingUrl(ui == Ui::ar ? Ui::en : Ui::ar, language->abr, muslim);
  if (!query.empty()) other.param("q", query);
  // The first page is the default and stays out of the address.
  if (found.page > 1) other.param("page", std::to_string(found.page));
  return htmlAnswer(200, frame(ui, name + " · " + std::string(audience.in(ui)), other, main));
}

// One content with its texts, attachments and share link. The UI language and the language of the
// texts are separate choices: the first comes from the path, the second from "view=ar", so an
// English page can show the Arabic description.
server::Answer ReaderSite::Impl::content(Ui ui, std::int64_t id,
                                         const server::Request& request) const {
  const auto view = library.content(id);
  if (!view) return notFound(ui);
  const Row& content = view->content;
  // Its own language's texts, or the Arabic ones, as the desktop page switches.
  const bool isArabicContent = textOf(content["locale"]) == "ar";
  // An Arabic content has only the Arabic view; for the others, any value of "view" except "ar"
  // means their own texts.
  const bool viewAr = isArabicContent || request.param("view") == "ar";
  const std::string name = trimmed(textOf(content["name"]));
  const std::string nameAr = trimmed(textOf(content["name_ar"]));
  // An empty title falls back to the other one. The other title is then the same text or empty,
  // and hasOtherTitle below keeps it from being shown twice.
  const std::string title = viewAr ? (nameAr.empty() ? name : nameAr) : (name.empty() ? nameAr : name);
  const std::string otherTitle = viewAr ? name : nameAr;
  const std::string shortText = trimmed(textOf(viewAr ? content["description_ar"] : content["description"]));
  // In the Arabic view both texts come from `description_ar`, so they are equal and the loop below
  // keeps just one. In the other view a full description that merely repeats the short one is
  // dropped the same way.
  const std::string longText =
      trimmed(textOf(viewAr ? content["description_ar"] : content["full_description"]));

  std::vector<std::string> authors;
  for (const Row& author : view->authors) authors.push_back(textOf(author["name"]));
  std::vector<std::string> descriptions;
  for (const std::string& text : {shortText, longText == shortText ? std::string() : longText})
    if (!text.empty()) descriptions.push_back(text);
  Url otherText = contentUrl(ui, id);
  // The link switches to the view not shown now: it asks for Arabic, or drops the parameter to
  // return to the content's own texts.
  if (!viewAr) otherText.param("view", "ar");

  std::vector<Fields> attachments;
  std::int64_t number = 0;
  for (const Row& attachment : view->attachments) {
    // Counted for every attachment, held or not. Skipping one would shift the numbers after it,
    // and their links would open the wrong file.
    ++number;
    const std::string stored = textOf(attachment["file"]);
    const std::string extension = server::asciiLowercase(textOf(attachment["extension"]));
    const bool held = !stored.empty() && library.storedFilePath(stored).has_value();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept:
    // "a/b.pdf" gives "b.pdf" and "b.pdf" stays as it is.
    const std::string fileName = stored.substr(stored.rfind('/') + 1);
    const auto size = attachment["size"].toInt();
    // The web address is used only when the row names no stored file. So exactly one of `held`,
    // `isLink` and `missing` is true: a file that is named but not on disk counts as missing, even
    // if the row also has a web address.
    const auto link = held || !stored.empty() ? std::nullopt : Url::web(textOf(attachment["url"]));
    Url downloadUrl = fileUrl(id, number);
    // Only the presence of the parameter counts in route(); its value is never read.
    downloadUrl.param("download", "1");
    Fields item;
    item.text("kind", extension.empty() ? std::string("—") : extension)
        .text("name", fileName.empty() ? textOf(attachment["url"]) : fileName)
        .flag("hasSize", size && *size > 0)
        .text("size", size && *size > 0 ? formatBytes(*size, ui) : std::string())
        .flag("held", held)
        .flag("audio", extension == "mp3")
        .flag("video", extension == "mp4")
        .flag("pdf", extension == "pdf")
        .url("fileUrl", fileUrl(id, number))
        .text("fileName", fileName)
        .url("readUrl", readUrl(ui).segment("content").segment(std::to_string(id))
                            .segment("file").segment(std::to_string(number)))
        .url("downloadUrl", downloadUrl)
        .flag("isLink", link.has_value())
        .flag("missing", !held && !link);
    if (link) item.url("linkUrl", *link);
    attachments.push_back(std::move(item));
  }

  // The public web site's page of this content, as the desktop shares it.
  const std::string audience =
      textOf(content["subject_category_name"]) == "Tamrel للمسلمين" ? "muslim-content"
                                                                        : "discover-islam";
  // The same link is shown as text and drawn in the QR code below, so the two cannot differ.
  const std::string shareLink = RouteHelper::buildRoute(
      textOf(content["language_abr"]), audience, textOf(content["content_source_id"]));

  Fields page;
  page.text("title", title)
      .flag("hasOtherTitle", !otherTitle.empty() && otherTitle != title)
      .text("otherTitle", otherTitle)
      .flag("hasCover", library.storedFilePath(textOf(content["image"])).has_value())
      .url("coverUrl", pictureUrl(id))
      .flag("anyAuthor", !authors.empty())
      .texts("authors", authors)
      .text("type", typeName(textOf(content["content_type"]), ui))
      .flag("anyCategory", !view->categories.empty())
      .texts("categories", view->categories)
      .flag("offersOtherText", !isArabicContent)
      .flag("showsArabic", viewAr)
      .url("otherTextUrl", otherText)
      .flag("anyDescription", !descriptions.empty())
      .texts("descriptions", descriptions)
      .flag("anyAttachment", !attachments.empty())
      .list("attachments", attachments)
      .text("shareLink", shareLink)
      .markup("qrCode", qrCodeSvg(shareLink, fill(ph::qrCodeOf.in(ui), shareLink)));
  const Html main = renderTemplate("content", ui, page);

  Url other = contentUrl(ui == Ui::ar ? Ui::en : Ui::ar, id);
  // Keeps the Arabic texts when the UI language changes. An Arabic content shows them anyway and
  // needs no parameter.
  if (viewAr && !isArabicContent) other.param("view", "ar");
  return htmlAnswer(200, frame(ui, title, other, main));
}

// The page that shows one PDF attachment. It serves only the frame around it; the document itself
// is fetched from `fileUrl`, which attachmentFile() answers.
server::Answer ReaderSite::Impl::pdfReader(Ui ui, std::int64_t id, std::int64_t number) const {
  const auto view = library.content(id);
  // The range must be checked before the index is made: number 0 would become -1 and turn into a
  // huge unsigned index.
  if (!view || number < 1 || number > static_cast<std::int64_t>(view->attachments.size()))
    return notFound(ui);
  // The content page numbers its attachments in the order it lists them.
  const Row& attachment = view->attachments[static_cast<std::size_t>(number - 1)];
  const std::string stored = textOf(attachment["file"]);
  const std::string extension = server::asciiLowercase(textOf(attachment["extension"]));
  // Anything but a PDF that is on disk gets a 404 page here rather than a viewer with nothing to
  // open.
  if (extension != "pdf" || stored.empty() || !library.storedFilePath(stored)) return notFound(ui);
  const std::string title = shownTitle(view->content, ui);
  const Url file = fileUrl(id, number);
  Url downloadUrl = fileUrl(id, number);
  downloadUrl.param("download", "1");

  // The storage key is made of the content and the attachment's number, such as
  // "vexalo-page-12-3", and has no UI language in it: the English and Arabic pages of one file
  // share it.
  Fields page;
  page.url("contentUrl", contentUrl(ui, id))
      .text("title", title)
      .url("fileUrl", file)
      .text("storageKey", "vexalo-page-" + std::to_string(id) + "-" + std::to_string(number))
      .url("downloadUrl", downloadUrl);
  const Html main = renderTemplate("pdf_reader", ui, page);
  const Url other = readUrl(ui == Ui::ar ? Ui::en : Ui::ar)
                        .segment("content").segment(std::to_string(id))
                        .segment("file").segment(std::to_string(number));
  return htmlAnswer(200, frame(ui, title, other, main, {}, true));
}

// Searches the whole library, or one language when "lang" is given. The first form shows a few
// hits per language with a link to the second, which asks for more hits and offers no further
// link.
server::Answer ReaderSite::Impl::search(Ui ui, const server::Request& request) const {
  const std::string query = cutToCharacters(trimmed(request.param("q")), kLongestQuery);
  const std::string onlyLanguage = request.param("lang");
  std::vector<search::LibraryGroup> groups;
  if (!query.empty()) {
    if (onlyLanguage.empty()) {
      groups = library.search(query, kFirstHitsPerLanguage);
    } else if (auto group = library.searchLanguage(query, onlyLanguage, kMoreHitsPerLanguage)) {
      // A group without hits is dropped, because the page says that nothing was found only when
      // there are no groups at all.
      if (!group->hits.empty()) groups.push_back(std::move(*group));
    }
  }
  std::vector<Fields> shownGroups;
  for (const search::LibraryGroup& group : groups) {
    // Filled with just the two names so that languageName() applies the same fallback as on the
    // other pages.
    HeldLanguage language;
    language.nameEn = textOf(group.language["name_en"]);
    language.nameAr = textOf(group.language["name_ar"]);
    const std::string name = languageName(language, ui);
    std::vector<Fields> hits;
    for (const search::LibraryHit& hit : group.hits) {
      const Row& content = hit.content;
      // The title that matched, its matched letters marked; the UI's
      // language's title when both or neither did.
      const bool nameMatched = !hit.nameMatches.empty();
      const bool nameArMatched = !hit.nameArMatches.empty();
      // True when shownTitle() picked the Arabic name, either for the Arabic UI or because the
      // other name is empty. The next line overrides this when exactly one of the titles matched.
      bool arabicTitle = shownTitle(content, ui) != trimmed(textOf(content["name"]));
      if (nameMatched != nameArMatched) arabicTitle = nameArMatched;
      // Left untrimmed, unlike titles elsewhere: the ranges are used as byte offsets into this
      // text, and removing leading blanks would shift every mark.
      const std::string shown = textOf(arabicTitle ? content["name_ar"] : content["name"]);
      const auto& ranges = arabicTitle ? hit.nameArMatches : hit.nameMatches;
      std::vector<Fields> pieces;
      // Adds one stretch of the title, marked or not. Empty stretches are passed over, as when a
      // match starts at the first letter. The view into `shown` may end with this hit, since
      // Fields::text stores a copy.
      auto piece = [&](std::size_t begin, std::size_t end, bool marked) {
        if (begin >= end) return;
        Fields part;
        part.text("text", std::string_view(shown).substr(begin, end - begin)).flag("marked", marked);
        pieces.push_back(std::move(part));
      };
      std::size_t at = 0;
      for (const search::TextRange& range : ranges) {
        // Skips a range that is empty, runs past the end or starts before the end of the last one,
        // so that no letter appears twice. In "Fortress" the ranges 0-4 and 2-6 give a marked
        // "Fort", then the second is skipped and "ress" follows unmarked.
        if (range.begin < at || range.end > shown.size() || range.begin >= range.end) continue;
        piece(at, range.begin, false);
        piece(range.begin, range.end, true);
        at = range.end;
      }
      // The rest after the last match, or the whole title when no range was used.
      piece(std::min(at, shown.size()), shown.size(), false);
      Fields shownHit;
      shownHit.url("url", contentUrl(ui, content["id"].asInt()))
          .list("pieces", pieces)
          .text("type", typeName(textOf(content["content_type"]), ui));
      hits.push_back(std::move(shownHit));
    }
    Url more = readUrl(ui).segment("search");
    more.param("q", query).param("lang", textOf(group.language["abr"]));
    Fields shownGroup;
    // Counted from 1 before the group is added, so each heading on the page has an id of its own.
    shownGroup.text("headingId", "language-" + std::to_string(shownGroups.size() + 1))
        .text("name", name)
        .list("hits", hits)
        .flag("hasMore", group.hasMore && onlyLanguage.empty())
        .url("moreUrl", more)
        .text("moreLabel", fill(ph::moreResultsIn.in(ui), name));
    shownGroups.push_back(std::move(shownGroup));
  }
  Fields page;
  // The two flags are never both true: without a query there was no search, so the page does not
  // claim that nothing was found.
  page.flag("noQuery", query.empty())
      .flag("nothingFound", !query.empty() && groups.empty())
      .list("groups", shownGroups);
  const Html main = renderTemplate("search", ui, page);
  Url other = readUrl(ui == Ui::ar ? Ui::en : Ui::ar).segment("search");
  if (!query.empty()) other.param("q", query);
  if (!onlyLanguage.empty()) other.param("lang", onlyLanguage);
  // The query goes back into the frame's search box, where it can be changed.
  return htmlAnswer(200, frame(ui, std::string(ph::searchResults.in(ui)), other, main, query));
}

// The program's licence and the parts it carries from others, as its About
// page and --version say them.
server::Answer ReaderSite::Impl::about(Ui ui) const {
  const std::string_view program =
      options.program == licences::kDesktop ? "Vexalo Desktop" : "vexalo-library";
  std::vector<Fields> parts;
  for (const licences::ThirdPartyPart& part : licences::partsOf(options.program)) {
    // No fallback to the other language here: a part without a notice in this one shows none.
    const std::string_view notice = ui == Ui::ar ? part.noticeArabic : part.noticeEnglish;
    Fields item;
    item.text("name", part.name)
        .text("licence", part.licence)
        .text("copyright", part.copyright)
        .flag("hasNotice", !notice.empty())
        .text("notice", notice);
    parts.push_back(std::move(item));
  }
  Fields page;
  page.text("program", program)
      .text("version", options.version)
      .text("copyright", fill(ph::copyrightOf.in(ui), {licences::kCopyrightYears, "Vexalo Desktop"}))
      .text("noWarranty", fill(ph::noWarranty.in(ui), licences::kLicenceName))
      .url("licenceUrl", assetUrl("COPYING.txt"))
      .text("licenceName", licences::kLicenceName)
      .list("parts", parts);
  return htmlAnswer(200, frame(ui, std::string(ph::aboutProgram.in(ui)),
                               readUrl(ui == Ui::ar ? Ui::en : Ui::ar).segment("about"),
                               renderTemplate("about", ui, page)));
}

// The common form of the error pages. It reads nothing from the library, so it can still be made
// when the library is what failed. Both the action and the other language's link lead to a start
// page, not back to the address that failed.
server::Answer ReaderSite::Impl::problem(Ui ui, int status, const Phrase& heading,
                                         const Phrase& detail, const Phrase& action) const {
  Fields page;
  page.text("heading", heading.in(ui))
      .flag("hasDetail", true)
      .text("detail", detail.in(ui))
      .flag("hasAction", true)
      .url("actionUrl", readUrl(ui))
      .text("action", action.in(ui));
  const Html main = renderTemplate("problem", ui, page);
  return htmlAnswer(status, frame(ui, std::string(heading.in(ui)),
                                  readUrl(ui == Ui::ar ? Ui::en : Ui::ar), main));
}

server::Answer ReaderSite::Impl::notFound(Ui ui) const {
  return problem(ui, 404, ph::pageNotFound, ph::pageNotFoundDetail, ph::backHome);
}

server::Answer ReaderSite::Impl::unreadable(Ui ui) const {
  server::Answer answer =
      problem(ui, 503, ph::libraryUnreadable, ph::libraryUnreadableDetail, ph::tryAgain);
  // Tells clients to wait 30 seconds, since the failure is treated as passing.
  answer.headers.emplace_back("Retry-After", "30");
  return answer;
}

namespace {

// The base of every answer that sends a file from the library's storage; callers add their own
// headers to it.
server::Answer fileAnswer(server::StorageFile file) {
  server::Answer answer;
  // The type must be copied before the file is moved on the next line, which leaves its strings
  // unspecified.
  answer.contentType = file.contentType;
  answer.file = std::move(file);
  answer.headers = {{"Content-Security-Policy", kFilePolicy},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Referrer-Policy", "no-referrer"}};
  return answer;
}

// For files a short plain text is enough: pictures and scripts are asked for by a page, not read
// by a person.
server::Answer plainNotFound() {
  server::Answer answer;
  answer.status = 404;
  answer.contentType = "text/plain; charset=utf-8";
  answer.body = "Not found\n";
  answer.headers = {{"X-Content-Type-Options", "nosniff"}};
  return answer;
}

}  // namespace

server::Answer ReaderSite::Impl::picture(std::int64_t id) const {
  try {
    const auto path = library.picturePath(id);
    // rfind with position 0 only tests the beginning. A path whose type is not an image is
    // refused, even if the library names it as the content's picture.
    if (!path || server::contentTypeForPath(*path).rfind("image/", 0) != 0) return plainNotFound();
    auto file = server::openDiskFile(*path);
    if (!file) return plainNotFound();
    server::Answer answer = fileAnswer(std::move(*file));
    // A browser may reuse the picture for an hour without asking, so a replaced picture can take
    // that long to appear.
    answer.headers.emplace_back("Cache-Control", "max-age=3600");
    return answer;
  } catch (const std::exception& e) {
    log("Reader: the picture of content " + std::to_string(id) + " could not be read: " + e.what());
    return server::Answer::jsonError(503, "the library could not be read");
  }
}

// Sends one attachment, either to be shown or played in the page, or to be saved when `download`
// is set. The number, the row and the file on disk can each turn out to be missing, and all of
// these end in the same 404.
server::Answer ReaderSite::Impl::attachmentFile(std::int64_t id, std::int64_t number,
                                                bool download) const {
  try {
    const auto attachment = library.attachment(id, number);
    if (!attachment) return plainNotFound();
    const std::string stored = textOf((*attachment)["file"]);
    const auto path = library.storedFilePath(stored);
    if (!path) return plainNotFound();
    auto file = server::openDiskFile(*path);
    if (!file) return plainNotFound();
    server::Answer answer = fileAnswer(std::move(*file));
    // Without this header the browser may open the file in place, which the content page and the
    // PDF viewer rely on.
    if (download)
      answer.headers.emplace_back("Content-Disposition",
                                  attachmentDisposition(stored.substr(stored.rfind('/') + 1)));
    return answer;
  } catch (const std::exception& e) {
    log("Reader: file " + std::to_string(number) + " of content " + std::to_string(id) +
        " could not be read: " + e.what());
    return server::Answer::jsonError(503, "the library could not be read");
  }
}

// One of the reader's own files, looked up in two steps: the name is normalized first, then
// resolved under assetsRoot. A name that either step refuses gets the same 404 as a file that is
// not there.
server::Answer ReaderSite::Impl::asset(const std::string& relative) const {
  const auto normalized = server::normalizeStoragePath(relative);
  if (!normalized || assetsRoot.empty()) return plainNotFound();
  fs::path resolved;
  if (server::resolveOnDisk(paths::fromUtf8(assetsRoot), *normalized, resolved) !=
      server::DiskLookup::found)
    return plainNotFound();
  auto file = server::openDiskFile(paths::toUtf8(resolved));
  if (!file) return plainNotFound();
  std::string type = file->contentType;
  const auto endsWith = [&](std::string_view end) {
    // The sizes are compared first because the subtraction is unsigned: for a name shorter than
    // the ending it would wrap, and compare() would throw.
    return normalized->size() >= end.size() &&
           normalized->compare(normalized->size() - end.size(), end.size(), end) == 0;
  };
  // These endings get their type here, whatever openDiskFile chose. Since every answer forbids
  // sniffing, a browser would refuse a style or script sent with a wrong type.
  if (endsWith(".css")) type = "text/css; charset=utf-8";
  if (endsWith(".js") || endsWith(".mjs")) type = "text/javascript; charset=utf-8";
  if (endsWith(".ttf")) type = "font/ttf";
  if (endsWith(".woff2")) type = "font/woff2";
  // Set on the file as well as on the answer, so that the two agree.
  file->contentType = type;
  server::Answer answer;
  answer.contentType = type;
  answer.file = std::move(*file);
  // Built without fileAnswer(), so the policy for stored files is not sent with the reader's own
  // scripts and styles. They may be reused for a day (86400 seconds), so a browser can keep an
  // older copy that long after a change.
  answer.headers = {{"X-Content-Type-Options", "nosniff"},
                    {"Cache-Control", "max-age=86400"},
                    {"Referrer-Policy", "no-referrer"}};
  return answer;
}

}  // namespace vexalo::reader
