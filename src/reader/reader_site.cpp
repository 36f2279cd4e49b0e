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

constexpr int kFirstHitsPerLanguage = 3;
constexpr int kMoreHitsPerLanguage = 60;

// At most `limit` characters of UTF-8 text, cut between characters.
std::string cutToCharacters(const std::string& text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      if (characters == limit) return text.substr(0, at);
      ++characters;
    }
  }
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string typeName(const std::string& key, Ui ui) {
  static const std::map<std::string, Phrase> names = {
      {"books", {"Book", "كتاب"}},     {"articles", {"Article", "مقالة"}},
      {"audios", {"Audio", "صوتية"}},  {"videos", {"Video", "مرئية"}},
      {"apps", {"App", "تطبيق"}},
  };
  const auto found = names.find(key);
  return found == names.end() ? key : std::string(found->second.in(ui));
}

// The text shown for a title: the UI's language first, the other when empty.
std::string shownTitle(const Row& content, Ui ui) {
  const std::string name = trimmed(textOf(content["name"]));
  const std::string nameAr = trimmed(textOf(content["name_ar"]));
  if (ui == Ui::ar) return nameAr.empty() ? name : nameAr;
  return name.empty() ? nameAr : name;
}

std::string languageName(const HeldLanguage& language, Ui ui) {
  return ui == Ui::ar && !language.nameAr.empty() ? language.nameAr : language.nameEn;
}

Url contentUrl(Ui ui, std::int64_t id) {
  return readUrl(ui).segment("content").segment(std::to_string(id));
}

Url fileUrl(std::int64_t contentId, std::int64_t number) {
  return Url::path({"reader", "file", std::to_string(contentId), std::to_string(number)});
}

Url pictureUrl(std::int64_t contentId) {
  return Url::path({"reader", "picture", std::to_string(contentId)});
}


}  // namespace

// ---- answers -----------------------------------------------------------------

namespace {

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
  double english = -1;
  std::size_t start = 0;
  while (start < acceptLanguage.size()) {
    std::size_t end = acceptLanguage.find(',', start);
    if (end == std::string::npos) end = acceptLanguage.size();
    const std::string item = acceptLanguage.substr(start, end - start);
    start = end + 1;
    const std::size_t semicolon = item.find(';');
    const std::string tag = server::asciiLowercase(trimmed(item.substr(0, semicolon)));
    double weight = 1;
    if (semicolon != std::string::npos) {
      const std::string parameter = trimmed(item.substr(semicolon + 1));
      if (parameter.rfind("q=", 0) == 0) {
        try {
          weight = std::stod(parameter.substr(2));
        } catch (const std::exception&) {
          weight = 0;
        }
      }
    }
    const std::string primary = tag.substr(0, tag.find('-'));
    if (primary == "ar" && weight > arabic) arabic = weight;
    if (primary == "en" && weight > english) english = weight;
  }
  return arabic > 0 && arabic > english ? Ui::ar : Ui::en;
}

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
  if (fallback.empty()) fallback = "file";
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + percentEncode(fileName);
}

// ---- the site ------------------------------------------------------------------

struct ReaderSite::Impl {
  Options options;
  LibraryView library;
  std::string assetsRoot;  // canonical, empty when the folder is missing

  explicit Impl(Options given)
      : options(std::move(given)), library(options.databasePath, options.storagePath) {
    std::error_code ec;
    const fs::path root = fs::canonical(paths::fromUtf8(options.assetsFolder), ec);
    if (!ec) assetsRoot = paths::toUtf8(root);
  }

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

std::optional<server::Answer> ReaderSite::Impl::route(const server::Request& request) const {
  // The reader only reads.
  if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
  const std::vector<std::string> segments = pathSegments(request.path);
  if (segments.empty()) return redirect(readUrl(preferredUi(request.acceptLanguage)));

  if (segments[0] == "reader") {
    // The files: pictures, attachments and the reader's own.
    if (segments.size() == 3 && segments[1] == "picture" && isId(segments[2]))
      return picture(std::stoll(segments[2]));
    if (segments.size() == 4 && segments[1] == "file" && isId(segments[2]) &&
        isId(segments[3]))
      return attachmentFile(std::stoll(segments[2]), std::stoll(segments[3]),
                            request.hasParam("download"));
    if (segments.size() >= 3 && segments[1] == "assets") {
      const std::string prefix = "/reader/assets/";
      return asset(request.path.substr(prefix.size()));
    }
    return notFound(Ui::en);
  }

  if (segments.size() < 2 || (segments[0] != "en" && segments[0] != "ar") || segments[1] != "read")
    return std::nullopt;
  const Ui ui = segments[0] == "ar" ? Ui::ar : Ui::en;
  const std::vector<std::string> rest(segments.begin() + 2, segments.end());
  try {
    if (rest.empty()) return home(ui);
    if (rest.size() == 1 && rest[0] == "search") return search(ui, request);
    if (rest.size() == 2 && rest[0] == "content" && isId(rest[1]))
      return content(ui, std::stoll(rest[1]), request);
    if (rest.size() == 4 && rest[0] == "content" && isId(rest[1]) && rest[2] == "file" &&
        isId(rest[3]))
      return pdfReader(ui, std::stoll(rest[1]), std::stoll(rest[3]));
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
  return pdfReader ? pageFrame(ui, title, otherUi, main, searchText, "pdf_reader.js",
                               "pdfjs/pdf_viewer.css")
                   : pageFrame(ui, title, otherUi, main, searchText, "reader.js");
}

server::Answer ReaderSite::Impl::home(Ui ui) const {
  Html main;
  main << "<h1>";
  main.text(ph::tamrel.in(ui));
  main << "</h1><p class=\"lead\">";
  main.text(ph::tagline.in(ui));
  main << "</p>";
  for (const bool muslim : {false, true}) {
    const Phrase& heading = muslim ? ph::learnYourReligion : ph::discoverIslam;
    const std::string id = muslim ? "learn" : "discover";
    main << "<section class=\"audience\"";
    main.attr("aria-labelledby", id);
    main << "><h2";
    main.attr("id", id);
    main << ">";
    main.text(heading.in(ui));
    main << "</h2>";
    const auto languages = library.held(muslim);
    if (languages.empty()) {
      main << "<p class=\"empty\">";
      main.text(ph::noLanguageYet.in(ui));
      main << "</p>";
    } else {
      main << "<ul class=\"languages\">";
      for (const HeldLanguage& language : languages) {
        main << "<li><a";
        main.attr("href", listingUrl(ui, language.abr, muslim));
        main << "><span class=\"native\">";
        main.isolated(language.originalName.empty() ? language.nameEn : language.originalName);
        main << "</span><span class=\"named\">";
        main.isolated(languageName(language, ui));
        main << "</span></a></li>";
      }
      main << "</ul>";
    }
    main << "</section>";
  }
  return htmlAnswer(200, frame(ui, {}, readUrl(ui == Ui::ar ? Ui::en : Ui::ar), main));
}

Html ReaderSite::Impl::contentCard(Ui ui, const Row& content, const std::string& author) const {
  const std::int64_t id = content["id"].asInt();
  const std::string title = shownTitle(content, ui);
  Html card;
  card << "<li class=\"card\"><a";
  card.attr("href", contentUrl(ui, id));
  card << ">";
  if (library.storedFilePath(textOf(content["image"]))) {
    card << "<img alt=\"\" loading=\"lazy\" decoding=\"async\" width=\"96\" height=\"128\"";
    card.attr("src", pictureUrl(id));
    card << ">";
  } else {
    card << "<span class=\"no-picture\" aria-hidden=\"true\"></span>";
  }
  card << "<span class=\"about\"><span class=\"title\">";
  card.isolated(title);
  card << "</span><span class=\"meta\">";
  card.text(typeName(textOf(content["content_type"]), ui));
  if (!author.empty()) {
    card << " · ";
    card.isolated(author);
  }
  card << "</span></span></a></li>";
  return card;
}

server::Answer ReaderSite::Impl::listing(Ui ui, const std::string& abr, bool muslim,
                                         const server::Request& request) const {
  const auto language = library.heldLanguage(abr, muslim);
  if (!language) return notFound(ui);
  const std::string query = cutToCharacters(trimmed(request.param("q")), kLongestQuery);
  std::int64_t page = 1;
  const std::string pageText = request.param("page");
  if (isId(pageText)) page = std::stoll(pageText);
  const ListingPage found = library.listing(*language, muslim, query, page);
  const auto authors = library.authorNames(found.contents);

  const Phrase& audience = muslim ? ph::learnYourReligion : ph::discoverIslam;
  const std::string name = languageName(*language, ui);
  const Url here = listingUrl(ui, language->abr, muslim);
  Html main;
  main << "<nav class=\"trail\"";
  main.attr("aria-label", ph::whereYouAre.in(ui));
  main << "><a";
  main.attr("href", readUrl(ui));
  main << ">";
  main.text(ph::homePage.in(ui));
  main << "</a> › <span>";
  main.text(audience.in(ui));
  main << "</span></nav><h1>";
  main.isolated(name);
  if (!language->originalName.empty() && language->originalName != name) {
    main << " <span class=\"native\">(";
    main.isolated(language->originalName);
    main << ")</span>";
  }
  main << "</h1><form class=\"filter\" role=\"search\" method=\"get\"";
  main.attr("action", here);
  main << "><label for=\"listing-search\">";
  main.text(fill(ph::searchInListing.in(ui), name));
  main << "</label><span class=\"field\"><input id=\"listing-search\" name=\"q\" type=\"search\""
          " maxlength=\"200\" autocomplete=\"off\" enterkeyhint=\"search\"";
  main.attr("value", query);
  main << "><button type=\"submit\">";
  main.text(ph::search.in(ui));
  main << "</button></span></form><div id=\"listing-results\"><p class=\"count\" role=\"status\">";
  if (found.total == 0) {
    main.text(query.empty() ? ph::noContentsYet.in(ui) : ph::noResults.in(ui));
  } else {
    main.text(found.total == 1 ? ph::oneContent.in(ui)
                               : fill(ph::contentsCount.in(ui), std::to_string(found.total)));
  }
  main << "</p>";
  if (!found.contents.empty()) {
    main << "<ul class=\"cards\">";
    for (const Row& content : found.contents) {
      const auto author = authors.find(content["id"].asInt());
      main.append(contentCard(ui, content, author == authors.end() ? std::string() : author->second));
    }
    main << "</ul>";
  }
  if (found.lastPage > 1) {
    auto pageUrl = [&](std::int64_t number) {
      Url url = here;
      if (!query.empty()) url.param("q", query);
      return url.param("page", std::to_string(number));
    };
    main << "<nav class=\"pager\"";
    main.attr("aria-label", ph::pages.in(ui));
    main << ">";
    if (found.page > 1) {
      main << "<a rel=\"prev\"";
      main.attr("href", pageUrl(found.page - 1));
      main << ">";
      main.text(ph::previousPage.in(ui));
      main << "</a>";
    }
    main << "<span aria-current=\"page\">";
    main.text(fill(ph::pageOf.in(ui), std::to_string(found.page) + " / " +
                                          std::to_string(found.lastPage)));
    main << "</span>";
    if (found.page < found.lastPage) {
      main << "<a rel=\"next\"";
      main.attr("href", pageUrl(found.page + 1));
      main << ">";
      main.text(ph::nextPage.in(ui));
      main << "</a>";
    }
    main << "</nav>";
  }
  main << "</div>";
  Url other = listingUrl(ui == Ui::ar ? Ui::en : Ui::ar, language->abr, muslim);
  if (!query.empty()) other.param("q", query);
  if (found.page > 1) other.param("page", std::to_string(found.page));
  return htmlAnswer(200, frame(ui, name + " · " + std::string(audience.in(ui)), other, main));
}

server::Answer ReaderSite::Impl::content(Ui ui, std::int64_t id,
                                         const server::Request& request) const {
  const auto view = library.content(id);
  if (!view) return notFound(ui);
  const Row& content = view->content;
  // Its own language's texts, or the Arabic ones, as the desktop page switches.
  const bool isArabicContent = textOf(content["locale"]) == "ar";
  const bool viewAr = isArabicContent || request.param("view") == "ar";
  const std::string name = trimmed(textOf(content["name"]));
  const std::string nameAr = trimmed(textOf(content["name_ar"]));
  const std::string title = viewAr ? (nameAr.empty() ? name : nameAr) : (name.empty() ? nameAr : name);
  const std::string otherTitle = viewAr ? name : nameAr;
  const std::string shortText = trimmed(textOf(viewAr ? content["description_ar"] : content["description"]));
  const std::string longText =
      trimmed(textOf(viewAr ? content["description_ar"] : content["full_description"]));

  Html main;
  main << "<article class=\"content\"><h1 dir=\"auto\">";
  main.text(title);
  main << "</h1>";
  if (!otherTitle.empty() && otherTitle != title) {
    main << "<p class=\"other-title\">";
    main.isolated(otherTitle);
    main << "</p>";
  }
  main << "<div class=\"summary\">";
  if (library.storedFilePath(textOf(content["image"]))) {
    main << "<img class=\"cover\" width=\"180\" height=\"240\"";
    main.attr("src", pictureUrl(id));
    main.attr("alt", title);
    main << ">";
  }
  main << "<dl class=\"facts\">";
  if (!view->authors.empty()) {
    main << "<dt>";
    main.text(ph::author.in(ui));
    main << "</dt>";
    for (const Row& author : view->authors) {
      main << "<dd>";
      main.isolated(textOf(author["name"]));
      main << "</dd>";
    }
  }
  main << "<dt>";
  main.text(ph::type.in(ui));
  main << "</dt><dd>";
  main.text(typeName(textOf(content["content_type"]), ui));
  main << "</dd>";
  if (!view->categories.empty()) {
    main << "<dt>";
    main.text(ph::categories.in(ui));
    main << "</dt>";
    for (const std::string& category : view->categories) {
      main << "<dd>";
      main.isolated(category);
      main << "</dd>";
    }
  }
  main << "</dl></div>";
  if (!isArabicContent) {
    Url toggle = contentUrl(ui, id);
    if (!viewAr) toggle.param("view", "ar");
    main << "<p><a class=\"button\"";
    main.attr("href", toggle);
    main << ">";
    main.text(viewAr ? ph::materialInOriginal.in(ui) : ph::materialInArabic.in(ui));
    main << "</a></p>";
  }
  if (!shortText.empty() || !longText.empty()) {
    main << "<section aria-labelledby=\"description\"><h2 id=\"description\">";
    main.text(ph::description.in(ui));
    main << "</h2>";
    for (const std::string& text : {shortText, longText == shortText ? std::string() : longText}) {
      if (text.empty()) continue;
      main << "<p class=\"text\" dir=\"auto\">";
      main.text(text);
      main << "</p>";
    }
    main << "</section>";
  }

  if (!view->attachments.empty()) {
    main << "<section aria-labelledby=\"attachments\"><h2 id=\"attachments\">";
    main.text(ph::attachments.in(ui));
    main << "</h2><ul class=\"attachments\">";
    std::int64_t number = 0;
    for (const Row& attachment : view->attachments) {
      ++number;
      const std::string stored = textOf(attachment["file"]);
      const std::string extension = server::asciiLowercase(textOf(attachment["extension"]));
      const bool held = !stored.empty() && library.storedFilePath(stored).has_value();
      const std::string fileName = stored.substr(stored.rfind('/') + 1);
      main << "<li class=\"attachment\"><p class=\"file\"><span class=\"kind\">";
      main.text(extension.empty() ? std::string("—") : extension);
      main << "</span> <span class=\"name\">";
      main.isolated(fileName.empty() ? textOf(attachment["url"]) : fileName);
      main << "</span>";
      const auto size = attachment["size"].toInt();
      if (size && *size > 0) {
        main << " <span class=\"size\">";
        main.text(formatBytes(*size, ui));
        main << "</span>";
      }
      main << "</p>";
      if (held) {
        const Url file = fileUrl(id, number);
        if (extension == "mp3") {
          main << "<audio controls preload=\"none\"";
          main.attr("src", file);
          main.attr("aria-label", fileName);
          main << "></audio>";
        } else if (extension == "mp4") {
          main << "<video controls preload=\"metadata\" playsinline";
          main.attr("src", file);
          main.attr("aria-label", fileName);
          main << "></video>";
        }
        main << "<p class=\"actions\">";
        if (extension == "pdf") {
          main << "<a class=\"button primary\"";
          main.attr("href", readUrl(ui).segment("content").segment(std::to_string(id))
                                .segment("file").segment(std::to_string(number)));
          main << ">";
          main.text(ph::readBook.in(ui));
          main << "</a>";
        }
        Url downloadUrl = fileUrl(id, number);
        downloadUrl.param("download", "1");
        main << "<a class=\"button\"";
        main.attr("href", downloadUrl);
        main.attr("download", fileName);
        main << ">";
        main.text(ph::download.in(ui));
        main << "</a></p>";
      } else if (const auto link = Url::web(textOf(attachment["url"]));
                 link && stored.empty()) {
        main << "<p class=\"actions\"><a class=\"button\" rel=\"noopener noreferrer\"";
        main.attr("href", *link);
        main << ">";
        main.text(ph::openLink.in(ui));
        main << "</a></p>";
      } else {
        main << "<p class=\"missing\">";
        main.text(ph::notOnThisComputer.in(ui));
        main << "</p>";
      }
      main << "</li>";
    }
    main << "</ul></section>";
  }

  // The public web site's page of this content, as the desktop shares it.
  const std::string audience =
      textOf(content["subject_category_name"]) == "Tamrel للمسلمين" ? "muslim-content"
                                                                        : "discover-islam";
  const std::string shareLink = RouteHelper::buildRoute(
      textOf(content["language_abr"]), audience, textOf(content["content_source_id"]));
  main << "<section class=\"share\" aria-labelledby=\"share\"><h2 id=\"share\">";
  main.text(ph::share.in(ui));
  main << "</h2><p>";
  main.text(ph::shareHint.in(ui));
  main << "</p><p class=\"link\" dir=\"ltr\">";
  main.text(shareLink);
  main << "</p>";
  main.append(qrCodeSvg(shareLink, fill(ph::qrCodeOf.in(ui), shareLink)));
  main << "</section></article>";

  Url other = contentUrl(ui == Ui::ar ? Ui::en : Ui::ar, id);
  if (viewAr && !isArabicContent) other.param("view", "ar");
  return htmlAnswer(200, frame(ui, title, other, main));
}

server::Answer ReaderSite::Impl::pdfReader(Ui ui, std::int64_t id, std::int64_t number) const {
  const auto view = library.content(id);
  if (!view || number < 1 || number > static_cast<std::int64_t>(view->attachments.size()))
    return notFound(ui);
  // The content page numbers its attachments in the order it lists them.
  const Row& attachment = view->attachments[static_cast<std::size_t>(number - 1)];
  const std::string stored = textOf(attachment["file"]);
  const std::string extension = server::asciiLowercase(textOf(attachment["extension"]));
  if (extension != "pdf" || stored.empty() || !library.storedFilePath(stored)) return notFound(ui);
  const std::string title = shownTitle(view->content, ui);
  const Url file = fileUrl(id, number);
  Url downloadUrl = fileUrl(id, number);
  downloadUrl.param("download", "1");

  Html main;
  main << "<nav class=\"trail\"";
  main.attr("aria-label", ph::whereYouAre.in(ui));
  main << "><a";
  main.attr("href", contentUrl(ui, id));
  main << ">";
  main.text(ph::backToContent.in(ui));
  main << "</a></nav><h1 class=\"doc-title\" dir=\"auto\">";
  main.text(title);
  main << "</h1><div class=\"pdf\"";
  main.attr("data-file", file);
  main.attr("data-key", "vexalo-page-" + std::to_string(id) + "-" + std::to_string(number));
  main.attr("data-text-loading", ph::loadingDocument.in(ui));
  main.attr("data-text-failed", ph::documentFailed.in(ui));
  main.attr("data-text-not-found", ph::documentNotFoundWord.in(ui));
  main.attr("data-text-continue", ph::continueAtPage.in(ui));
  main.attr("data-text-of", ph::ofPages.in(ui));
  main << "><div class=\"tools\" role=\"toolbar\"";
  main.attr("aria-label", title);
  main << " hidden><button type=\"button\" data-act=\"previous\"";
  main.attr("aria-label", ph::previousPage.in(ui));
  main << ">‹</button><label class=\"hidden\" for=\"page-number\">";
  main.text(ph::pageNumber.in(ui));
  main << "</label><input id=\"page-number\" type=\"number\" min=\"1\" value=\"1\" inputmode=\"numeric\">"
          "<span class=\"of\" data-role=\"count\"></span><button type=\"button\" data-act=\"next\"";
  main.attr("aria-label", ph::nextPage.in(ui));
  main << ">›</button><button type=\"button\" data-act=\"zoom-out\"";
  main.attr("aria-label", ph::zoomOut.in(ui));
  main << ">−</button><button type=\"button\" data-act=\"zoom-in\"";
  main.attr("aria-label", ph::zoomIn.in(ui));
  main << ">+</button><form class=\"doc-find\" role=\"search\"><label class=\"hidden\" for=\"doc-search\">";
  main.text(ph::searchInDocument.in(ui));
  main << "</label><input id=\"doc-search\" type=\"search\" autocomplete=\"off\"";
  main.attr("placeholder", ph::searchInDocument.in(ui));
  main << "><button type=\"submit\" data-act=\"find-next\">";
  main.text(ph::search.in(ui));
  main << "</button></form></div><p class=\"status\" role=\"status\" data-role=\"status\"></p>"
          "<div class=\"viewer-frame\"><div id=\"viewerContainer\" tabindex=\"0\"";
  main.attr("aria-label", title);
  main << "><div id=\"viewer\" class=\"pdfViewer\"></div></div></div>"
          "<p class=\"fallback\" data-role=\"fallback\">";
  main.text(ph::pdfNeedsScript.in(ui));
  main << " <a class=\"button\"";
  main.attr("href", downloadUrl);
  main << ">";
  main.text(ph::download.in(ui));
  main << "</a></p></div>";
  const Url other = readUrl(ui == Ui::ar ? Ui::en : Ui::ar)
                        .segment("content").segment(std::to_string(id))
                        .segment("file").segment(std::to_string(number));
  return htmlAnswer(200, frame(ui, title, other, main, {}, true));
}

server::Answer ReaderSite::Impl::search(Ui ui, const server::Request& request) const {
  const std::string query = cutToCharacters(trimmed(request.param("q")), kLongestQuery);
  const std::string onlyLanguage = request.param("lang");
  Html main;
  main << "<h1>";
  main.text(ph::searchResults.in(ui));
  main << "</h1>";
  std::vector<search::LibraryGroup> groups;
  if (!query.empty()) {
    if (onlyLanguage.empty()) {
      groups = library.search(query, kFirstHitsPerLanguage);
    } else if (auto group = library.searchLanguage(query, onlyLanguage, kMoreHitsPerLanguage)) {
      if (!group->hits.empty()) groups.push_back(std::move(*group));
    }
  }
  main << "<p class=\"count\" role=\"status\">";
  if (query.empty()) {
    main.text(ph::typeToSearch.in(ui));
  } else if (groups.empty()) {
    main.text(ph::nothingFound.in(ui));
  }
  main << "</p>";
  int sectionNumber = 0;
  for (const search::LibraryGroup& group : groups) {
    HeldLanguage language;
    language.nameEn = textOf(group.language["name_en"]);
    language.nameAr = textOf(group.language["name_ar"]);
    const std::string name = languageName(language, ui);
    const std::string headingId = "language-" + std::to_string(++sectionNumber);
    main << "<section class=\"group\"";
    main.attr("aria-labelledby", headingId);
    main << "><h2";
    main.attr("id", headingId);
    main << ">";
    main.isolated(name);
    main << "</h2><ul class=\"hits\">";
    for (const search::LibraryHit& hit : group.hits) {
      const Row& content = hit.content;
      // The title that matched, its matched letters marked; the UI's
      // language's title when both or neither did.
      const bool nameMatched = !hit.nameMatches.empty();
      const bool nameArMatched = !hit.nameArMatches.empty();
      bool arabicTitle = shownTitle(content, ui) != trimmed(textOf(content["name"]));
      if (nameMatched != nameArMatched) arabicTitle = nameArMatched;
      const std::string shown = textOf(arabicTitle ? content["name_ar"] : content["name"]);
      const auto& ranges = arabicTitle ? hit.nameArMatches : hit.nameMatches;
      main << "<li><a";
      main.attr("href", contentUrl(ui, content["id"].asInt()));
      main << "><span class=\"title\"><bdi>";
      std::size_t at = 0;
      for (const search::TextRange& range : ranges) {
        if (range.begin < at || range.end > shown.size() || range.begin >= range.end) continue;
        main.text(std::string_view(shown).substr(at, range.begin - at));
        main << "<mark>";
        main.text(std::string_view(shown).substr(range.begin, range.end - range.begin));
        main << "</mark>";
        at = range.end;
      }
      main.text(std::string_view(shown).substr(std::min(at, shown.size())));
      main << "</bdi></span><span class=\"meta\">";
      main.text(typeName(textOf(content["content_type"]), ui));
      main << "</span></a></li>";
    }
    main << "</ul>";
    if (group.hasMore && onlyLanguage.empty()) {
      Url more = readUrl(ui).segment("search");
      more.param("q", query).param("lang", textOf(group.language["abr"]));
      main << "<p><a class=\"button\"";
      main.attr("href", more);
      main << ">";
      main.text(fill(ph::moreResultsIn.in(ui), name));
      main << "</a></p>";
    }
    main << "</section>";
  }
  Url other = readUrl(ui == Ui::ar ? Ui::en : Ui::ar).segment("search");
  if (!query.empty()) other.param("q", query);
  if (!onlyLanguage.empty()) other.param("lang", onlyLanguage);
  return htmlAnswer(200, frame(ui, std::string(ph::searchResults.in(ui)), other, main, query));
}

server::Answer ReaderSite::Impl::problem(Ui ui, int status, const Phrase& heading,
                                         const Phrase& detail, const Phrase& action) const {
  Html main;
  main << "<div class=\"problem\"><h1>";
  main.text(heading.in(ui));
  main << "</h1><p>";
  main.text(detail.in(ui));
  main << "</p><p><a class=\"button\"";
  main.attr("href", readUrl(ui));
  main << ">";
  main.text(action.in(ui));
  main << "</a></p></div>";
  return htmlAnswer(status, frame(ui, std::string(heading.in(ui)),
                                  readUrl(ui == Ui::ar ? Ui::en : Ui::ar), main));
}

server::Answer ReaderSite::Impl::notFound(Ui ui) const {
  return problem(ui, 404, ph::pageNotFound, ph::pageNotFoundDetail, ph::backHome);
}

server::Answer ReaderSite::Impl::unreadable(Ui ui) const {
  server::Answer answer =
      problem(ui, 503, ph::libraryUnreadable, ph::libraryUnreadableDetail, ph::tryAgain);
  answer.headers.emplace_back("Retry-After", "30");
  return answer;
}

namespace {

server::Answer fileAnswer(server::StorageFile file) {
  server::Answer answer;
  answer.contentType = file.contentType;
  answer.file = std::move(file);
  answer.headers = {{"Content-Security-Policy", kFilePolicy},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Referrer-Policy", "no-referrer"}};
  return answer;
}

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
    if (!path || server::contentTypeForPath(*path).rfind("image/", 0) != 0) return plainNotFound();
    auto file = server::openDiskFile(*path);
    if (!file) return plainNotFound();
    server::Answer answer = fileAnswer(std::move(*file));
    answer.headers.emplace_back("Cache-Control", "max-age=3600");
    return answer;
  } catch (const std::exception& e) {
    log("Reader: the picture of content " + std::to_string(id) + " could not be read: " + e.what());
    return server::Answer::jsonError(503, "the library could not be read");
  }
}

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
    return normalized->size() >= end.size() &&
           normalized->compare(normalized->size() - end.size(), end.size(), end) == 0;
  };
  if (endsWith(".css")) type = "text/css; charset=utf-8";
  if (endsWith(".js") || endsWith(".mjs")) type = "text/javascript; charset=utf-8";
  if (endsWith(".ttf")) type = "font/ttf";
  if (endsWith(".woff2")) type = "font/woff2";
  file->contentType = type;
  server::Answer answer;
  answer.contentType = type;
  answer.file = std::move(*file);
  answer.headers = {{"X-Content-Type-Options", "nosniff"},
                    {"Cache-Control", "max-age=86400"},
                    {"Referrer-Policy", "no-referrer"}};
  return answer;
}

}  // namespace vexalo::reader
