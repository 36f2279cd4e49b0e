// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/manage_site.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "database/connection_pool.h"
#include "database/db_api.h"
#include "reader/html.h"
#include "reader/library_view.h"
#include "reader/page_parts.h"
#include "reader/page_template.h"
#include "reader/reader_site.h"
#include "reader/reader_texts.h"
#include "server/query.h"
#include "utils/paths.h"

namespace vexalo::reader {

namespace ph = phrases;
using server::OwnerGate;

namespace {

// Address of the owner's page in one language. The download and remove questions are segments
// added below it, and answer() recognises all three by the same two leading segments, so a change
// here has to be matched there.
Url manageUrl(Ui ui) { return Url::path({uiCode(ui), "manage"}, true); }

// A language of the store by its code or its id.
std::optional<Row> languageWithAbr(Database& db, const std::string& abr) {
  // The code is bound as a parameter, so text straight from a request can be looked up. An unknown
  // code gives nothing, and the callers have to handle that.
  Rows found = db.query("SELECT * FROM languages WHERE abr == ? LIMIT 1", {abr});
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}
std::optional<Row> languageWithId(Database& db, std::int64_t id) {
  Rows found = db.query("SELECT * FROM languages WHERE id == ? LIMIT 1", {id});
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

// A refusal in plain text, for the requests that are not pages: status.json and the changes. It is
// marked no-store so that a kept copy is not shown once access is granted.
server::Answer refused(OwnerGate::Verdict verdict) {
  server::Answer answer;
  answer.status = 403;
  answer.contentType = "text/plain; charset=utf-8";
  answer.body = OwnerGate::reason(verdict) + "\n";
  answer.headers = {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}};
  return answer;
}

// What an operation's language holds for its audience so far.
std::int64_t storedCount(Database& db, const Row& operation) {
  // Any type other than "muslim" is counted as the non-Muslim audience. The row has to carry both
  // "type" and "language_id". Each call is a count in the database, so activity() asks for it only
  // for the running operation.
  return API::countContents(db,
                            textOf(operation["type"]) == "muslim" ? ContentTypes::muslim
                                                                  : ContentTypes::nonMuslim,
                            operation["language_id"].asInt());
}

// One of the owner's pages: `main` in the reader's frame, whose other
// language is the same page's unless `otherUi` says where. The owner's pages
// say where a change comes from: a browser sends a POST without a referrer as
// coming from nowhere ("Origin: null"), which the gate refuses.
server::Answer ownerPage(int status, Ui ui, std::string_view title, const Html& main,
                         std::optional<Url> otherUi = std::nullopt) {
  // Without otherUi the language switch leads to the manage page itself, also from the
  // confirmation pages, since their query is not carried over.
  server::Answer answer =
      htmlAnswer(status, pageFrame(ui, std::string(title),
                                   otherUi ? *otherUi : manageUrl(ui == Ui::ar ? Ui::en : Ui::ar),
                                   main, {}, "manage.js"));
  // The header htmlAnswer() set is rewritten in place, because adding a second Referrer-Policy
  // would leave two policies in the answer. If there is none, nothing is added here.
  for (auto& [name, value] : answer.headers)
    if (name == "Referrer-Policy") value = "same-origin";
  answer.headers.emplace_back("Cache-Control", "no-store");
  return answer;
}

// Status 303 makes the browser fetch the target with GET, so reloading the page after a change
// does not send the form again.
server::Answer seeOther(const Url& to) {
  server::Answer answer;
  answer.status = 303;
  answer.contentType = "text/plain; charset=utf-8";
  answer.headers = {{"Location", to.text()}, {"Cache-Control", "no-store"}};
  return answer;
}

std::string audienceWord(bool muslim, Ui ui) {
  return std::string((muslim ? ph::muslim : ph::nonMuslim).in(ui));
}

// "Muslims", "Non-Muslims": the audience as the desktop's notices name it.
std::string audiencePlural(bool muslim, Ui ui) {
  return std::string((muslim ? ph::muslims : ph::nonMuslims).in(ui));
}

// A language as the person reads it: its name in the page's language, else
// its own.
std::string languageName(const Row& language, Ui ui) {
  // An Arabic page tries name_ar, then original_name, then abr; an English page starts from
  // name_en. A row with only the abr "fr" is therefore shown as "fr" in both.
  const std::string local = textOf(ui == Ui::ar ? language["name_ar"] : language["name_en"]);
  if (!local.empty()) return local;
  const std::string own = textOf(language["original_name"]);
  return own.empty() ? textOf(language["abr"]) : own;
}

// Two parts are the same when both language and audience match: a language's Muslim and non-Muslim
// contents are separate parts, removed separately.
bool samePart(const LibraryPart& a, const LibraryPart& b) {
  return a.languageId == b.languageId && a.muslim == b.muslim;
}

// How a part of the owner's page follows the program: not at all, without a
// reload (manage.js), or also spoken by a screen reader as it changes.
enum class Follows { no, quietly, aloud };

// A part of the owner's page under its heading.
Html section(Ui ui, std::string_view id, std::string_view title, Follows follows, const Html& body) {
  Fields fields;
  // The three cases become two flags: "no" sets neither, "quietly" sets live alone, and "aloud"
  // sets both, so aloud never comes without live.
  fields.text("id", id)
      .flag("live", follows != Follows::no)
      .flag("aloud", follows == Follows::aloud)
      .text("title", title)
      .markup("body", body);
  return renderTemplate("manage/section", ui, fields);
}

// A page that says one thing, with why when there is more to say.
Html notice(Ui ui, std::string_view heading, std::string_view detail = {}) {
  Fields fields;
  // The "problem" template can also show an action; it is switched off here, so the page carries
  // only the heading and the optional detail.
  fields.text("heading", heading).flag("hasDetail", !detail.empty()).text("detail", detail)
      .flag("hasAction", false);
  return renderTemplate("problem", ui, fields);
}

}  // namespace

struct ManageSite::Impl {
  // Declared before connections on purpose: members are built in this order, and the constructor
  // reads options.databasePath after the argument has been moved into options.
  Options options;
  ConnectionPool connections;
  mutable std::mutex settingsMutex;

  // The downloads finished while the program runs, newest last, until
  // dismissed.
  struct Notice {
    // Names one notice in its dismiss form. Language and audience would not do, because a newer
    // notice for the same pair can replace the one a page still shows.
    std::int64_t serial = 0;
    std::int64_t languageId = 0;
    bool muslim = true;
    std::int64_t contents = 0;
  };
  // Guards notices and nextNotice. Both the mutex and the list are mutable because dismissing
  // happens inside answer(), which is const.
  mutable std::mutex noticesMutex;
  mutable std::vector<Notice> notices;
  std::int64_t nextNotice = 1;

  // One picture of the background work at the time of the call, or an empty one when no callback
  // was given. Take it once per request and pass it on, so that the parts of a page agree with
  // each other.
  Upkeep upkeep() const { return options.upkeep ? options.upkeep() : Upkeep{}; }
  // Whether a removal of the part is under way or waiting.
  static bool beingRemoved(const Upkeep& upkeep, const LibraryPart& part) {
    // The removal under way is kept apart from those waiting, so both places have to be looked at;
    // the waiting list alone would miss the one in progress.
    if (upkeep.removing && samePart(*upkeep.removing, part)) return true;
    return std::any_of(upkeep.removalsWaiting.begin(), upkeep.removalsWaiting.end(),
                       [&](const LibraryPart& waiting) { return samePart(waiting, part); });
  }

  // Reads the file anew at each call, so an edit by hand counts from the next request. The parse
  // is told not to throw: a missing, empty or malformed file gives a discarded value, which is no
  // object, and so an empty set of choices.
  nlohmann::json settings() const {
    std::lock_guard lock(settingsMutex);
    std::ifstream file(paths::fromUtf8(options.settingsPath));
    const nlohmann::json read = nlohmann::json::parse(file, nullptr, false);
    return read.is_object() ? read : nlohmann::json::object();
  }
  // A choice as kept, or nothing when absent or not of its kind (the file
  // may have been edited by hand).
  std::string settingText(const std::string& name) const {
    const nlohmann::json all = settings();
    const auto found = all.find(name);
    return found != all.end() && found->is_string() ? found->get<std::string>() : std::string();
  }
  // Only a JSON true counts. An absent name, the number 1 or the text "true" all read as false.
  bool settingFlag(const std::string& name) const {
    const nlohmann::json all = settings();
    const auto found = all.find(name);
    return found != all.end() && found->is_boolean() && found->get<bool>();
  }
  void setSetting(const std::string& name, const nlohmann::json& value) const {
    // settings() locks settingsMutex itself, and a std::mutex cannot be locked twice by one
    // thread, so this read has to come before the lock below. The whole object is read and written
    // back to carry the other choices along.
    nlohmann::json all = settings();
    all[name] = value;
    std::lock_guard lock(settingsMutex);
    // Written beside, then put in place whole.
    const std::string making = options.settingsPath + ".new";
    {
      // The inner block ends the stream's life, which flushes and closes the file before it is
      // renamed.
      std::ofstream file(paths::fromUtf8(making), std::ios::trunc);
      file << all.dump(2) << "\n";
    }
    // With an error code the rename does not throw: if it fails, the earlier file stays as it was
    // and the request goes on to its answer.
    std::error_code ec;
    std::filesystem::rename(paths::fromUtf8(making), paths::fromUtf8(options.settingsPath), ec);
  }

  explicit Impl(Options given) : options(std::move(given)), connections(options.databasePath) {}

  // A form that makes one change: the token, the page's language, the fields.
  Html form(Ui ui, std::string_view action, std::string_view buttonClass, std::string_view label,
            std::initializer_list<std::pair<std::string_view, std::string>> fields) const {
    // Each pair becomes a hidden field that change() reads back by the same name, such as
    // "operation" or "notice". The action is the last segment of the address: "pause" posts to the
    // path change() takes "pause" from, so the names here and there have to stay alike.
    std::vector<Fields> hidden;
    for (const auto& [name, value] : fields) {
      Fields field;
      field.text("name", name).text("value", value);
      hidden.push_back(std::move(field));
    }
    Fields form;
    form.url("action", Url::path({"manage", action}))
        .markup("changeFields", changeFields(ui))
        .list("hidden", hidden)
        .text("buttonClass", buttonClass)
        .text("label", label);
    return renderTemplate("manage/change_form", ui, form);
  }

  // What every change carries: this run's token and the page's language.
  Html changeFields(Ui ui) const {
    // change() hands the token to the gate and uses "ui" to send the person back to the page in
    // the language they came from. A form made without form(), such as the update interval's, has
    // to include these fields itself.
    Fields fields;
    fields.text("token", options.gate->token()).text("ui", uiCode(ui));
    return renderTemplate("manage/change_fields", ui, fields);
  }

  server::Answer page(Ui ui, const server::Request& request) const;
  server::Answer confirmDownload(Ui ui, const server::Request& request) const;
  server::Answer confirmRemoval(Ui ui, const server::Request& request) const;
  server::Answer question(Ui ui, std::string_view asked, const std::string& language,
                          const std::string& detail, std::string_view action,
                          std::string_view buttonClass, std::string_view button,
                          const std::string& abr, bool muslim) const;
  Html readyNotices(Ui ui, Database& db) const;
  Html languageRows(Ui ui, Database& db, const Upkeep& upkeep) const;
  Html storage(Ui ui, Database& db, const Upkeep& upkeep) const;
  Html updateEvery(Ui ui, Database& db) const;
  Html sharing(Ui ui) const;
  Html uiChoice(Ui ui) const;
  server::Answer status() const;
  server::Answer change(const server::Request& request) const;
  Html activity(Ui ui, Database& db, const Upkeep& upkeep) const;
};

ManageSite::ManageSite(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Defined here, where Impl is complete, as the unique_ptr needs the full type to delete it.
ManageSite::~ManageSite() = default;

// Sorts a request by its path and method; an empty result means the request is not one for these
// pages. The key at the root is taken only by GET, and the page it leads to is in the kept
// language when one was chosen, else in the one the browser prefers.
std::optional<server::Answer> ManageSite::answer(const server::Request& request) const {
  const Impl& site = *impl_;
  const std::vector<std::string> segments = pathSegments(request.path);
  // The program opens the browser at "/?key=…": the key becomes a cookie.
  if (segments.empty() && request.method == "GET" && request.hasParam("key"))
    return site.options.gate->admit(
        request, manageUrl(!site.settingText("ui").empty() ? uiLanguage()
                                                          : preferredUi(request.acceptLanguage))
                     .text());
  if (segments.size() >= 2 && (segments[0] == "en" || segments[0] == "ar") &&
      segments[1] == "manage") {
    const Ui ui = segments[0] == "ar" ? Ui::ar : Ui::en;
    if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
    // The gate is asked before the path below "manage" is looked at, so a stranger gets the same
    // 403 page for an unknown address as for a real one. It is a page in the reader's language,
    // where status.json answers in plain text.
    if (const auto verdict = site.options.gate->mayRead(request);
        verdict != OwnerGate::Verdict::allowed) {
      return ownerPage(403, ui, ph::ownerOnly.in(ui),
                       notice(ui, ph::ownerOnly.in(ui), ph::ownerOnlyDetail.in(ui)));
    }
    if (segments.size() == 2) return site.page(ui, request);
    if (segments.size() == 3 && segments[2] == "download") return site.confirmDownload(ui, request);
    if (segments.size() == 3 && segments[2] == "remove") return site.confirmRemoval(ui, request);
    return std::nullopt;
  }
  if (segments.size() == 2 && segments[0] == "manage") {
    if (segments[1] == "status.json" && request.method == "GET") {
      const auto verdict = site.options.gate->mayRead(request);
      if (verdict != OwnerGate::Verdict::allowed) return refused(verdict);
      return site.status();
    }
    // No gate here: change() asks mayChange() itself, since the token it needs is in the body.
    if (request.method == "POST") return site.change(request);
  }
  return std::nullopt;
}

Html ManageSite::Impl::activity(Ui ui, Database& db, const Upkeep& upkeep) const {
  const Rows running = API::getRunningSyncOperation(db);
  const Rows queued = API::getQueuedSyncOperations(db);
  // The removals, under way then waiting, as the desktop's activity shows them.
  std::vector<std::pair<LibraryPart, bool>> removals;
  // The flag in each pair tells the removal under way (true) from those waiting (false), and this
  // order puts the current one first.
  if (upkeep.removing) removals.emplace_back(*upkeep.removing, true);
  for (const LibraryPart& part : upkeep.removalsWaiting) removals.emplace_back(part, false);
  std::vector<std::string> removalLines;
  for (const auto& [part, underWay] : removals) {
    // When the language's row is not found, the line shows its number instead of dropping the
    // removal from the list.
    const auto language = languageWithId(db, part.languageId);
    const std::string name =
        language ? languageName(*language, ui) : std::to_string(part.languageId);
    // Progress needs a known total: 30 done of 120 fills in both numbers, while a removal under
    // way with a total of 0 is still worded as waiting.
    removalLines.push_back(
        underWay && upkeep.removalTotal > 0
            ? fill(ph::removing.in(ui), {name, audiencePlural(part.muslim, ui),
                                         std::to_string(upkeep.removalDone),
                                         std::to_string(upkeep.removalTotal)})
            : fill(ph::removingWaits.in(ui), {name, audiencePlural(part.muslim, ui)}));
  }
  // Draws a running or a queued operation with the same template. A paused one gets the resume
  // button in place of pause; an is_paused without a number counts as not paused.
  auto row = [&](const Row& operation, bool isRunning) {
    const std::string id = std::to_string(operation["id"].asInt());
    const bool isPaused = operation["is_paused"].toInt().value_or(0) == 1;
    Fields fields;
    fields.text("id", id)
        .text("language", textOf(operation["original_name"]))
        .text("audience", audienceWord(textOf(operation["type"]) == "muslim", ui))
        .flag("running", isRunning)
        .flag("paused", isPaused)
        .text("stored", isRunning ? fill(ph::contentsStored.in(ui),
                                         std::to_string(storedCount(db, operation)))
                                  : std::string())
        .markup("pauseOrResumeForm",
                isPaused ? form(ui, "resume", "button", ph::resume.in(ui), {{"operation", id}})
                         : form(ui, "pause", "button", ph::pause.in(ui), {{"operation", id}}))
        .markup("cancelForm", form(ui, "cancel", "button", ph::cancel.in(ui), {{"operation", id}}));
    return renderTemplate("manage/activity_row", ui, fields);
  };
  Html queuedRows;
  for (const Row& operation : queued) queuedRows.append(row(operation, false));
  Fields fields;
  // Idle only when nothing runs, nothing is queued and no removal is under way or waiting. Of the
  // running rows only the first is drawn.
  fields.flag("anyRemoval", !removalLines.empty())
      .texts("removals", removalLines)
      .flag("idle", running.empty() && queued.empty() && removals.empty())
      .flag("hasRunning", !running.empty())
      .markup("running", running.empty() ? Html() : row(running.front(), true))
      .flag("anyQueued", !queued.empty())
      .markup("queued", queuedRows);
  return section(ui, "activity", ph::currentActivities.in(ui), Follows::aloud,
                 renderTemplate("manage/activity", ui, fields));
}

server::Answer ManageSite::Impl::page(Ui ui, const server::Request&) const {
  auto db = connections.take();
  // Taken once for the activity, the languages and the storage, so that a removal ending meanwhile
  // cannot show as under way in one and finished in another.
  const Upkeep work = upkeep();
  // The first start: the desktop's welcome choice.
  const bool anyOperation =
      db->query("SELECT 1 FROM sync_operations LIMIT 1").size() > 0;
  // The choice goes away with the first operation or with a kept "welcome". The second matters for
  // the lite version, which starts no operation. Only the name's presence is tested, not its
  // value.
  const bool showWelcome = !anyOperation && !settings().contains("welcome");
  Fields page;
  page.url("readUrl", readUrl(ui))
      .markup("notices", readyNotices(ui, *db))
      .flag("showWelcome", showWelcome);
  if (showWelcome)
    page.markup("liteForm", form(ui, "welcome", "button primary", ph::liteVersion.in(ui),
                                 {{"choice", "lite"}}))
        .markup("fullForm", form(ui, "welcome", "button", ph::fullVersion.in(ui), {{"choice", "full"}}));
  page.markup("activity", activity(ui, *db, work))
      .markup("languages", languageRows(ui, *db, work))
      .markup("storage", storage(ui, *db, work))
      .markup("updateEvery", updateEvery(ui, *db))
      .markup("uiChoice", uiChoice(ui))
      .markup("sharing", sharing(ui))
      .markup("stopForm", form(ui, "stop", "button", ph::stopProgram.in(ui), {}));
  return ownerPage(200, ui, ph::manage.in(ui), renderTemplate("manage/manage", ui, page));
}

// How often a downloaded language is brought up to date, as in Settings.
Html ManageSite::Impl::updateEvery(Ui ui, Database& db) const {
  const Rows interval = API::getUpdateEvery(db);
  // No stored interval reads as "0", never. The comparison below is between texts, so a stored
  // value outside the offered ones leaves no choice selected.
  const std::string current = interval.empty() ? "0" : textOf(interval.front()["value"]);
  std::vector<Fields> choices;
  // These are the values change() accepts, 0 and 7 to 14; a value added here alone would be sent
  // but not stored.
  for (const std::string days : {"0", "7", "8", "9", "10", "11", "12", "13", "14"}) {
    Fields choice;
    choice.text("value", days).flag("selected", days == current).flag("never", days == "0");
    choices.push_back(std::move(choice));
  }
  Fields fields;
  fields.url("action", Url::path({"manage", "update-every"}))
      .markup("changeFields", changeFields(ui))
      .list("choices", choices);
  return section(ui, "update-every", ph::updateEvery.in(ui), Follows::no,
                 renderTemplate("manage/update_every", ui, fields));
}

// The downloads finished since the program started, each with its listing.
Html ManageSite::Impl::readyNotices(Ui ui, Database& db) const {
  std::vector<Notice> shown;
  {
    // Copied under the lock and drawn after it, so that announceReady() does not wait for the
    // database queries and templates below.
    std::lock_guard lock(noticesMutex);
    shown = notices;
  }
  Html html;
  // The list runs from oldest to newest, so it is walked backwards to show the newest first. A
  // notice whose language is not found is passed over but stays in the list.
  for (auto notice = shown.rbegin(); notice != shown.rend(); ++notice) {
    const auto language = languageWithId(db, notice->languageId);
    if (!language) continue;
    Fields fields;
    fields.text("text", fill(ph::isReady.in(ui), {languageName(*language, ui),
                                                  audiencePlural(notice->muslim, ui),
                                                  std::to_string(notice->contents)}))
        .url("listingUrl", listingUrl(ui, textOf((*language)["abr"]), notice->muslim))
        .markup("dismissForm", form(ui, "dismiss", "button", ph::dismiss.in(ui),
                                    {{"notice", std::to_string(notice->serial)}}));
    html.append(renderTemplate("manage/ready_notice", ui, fields));
  }
  return html;
}

// The languages, with a download per audience not queued yet, and a removal
// for what the library holds.
Html ManageSite::Impl::languageRows(Ui ui, Database& db, const Upkeep& work) const {
  // Where each audience's download stands, as the desktop's language lines say.
  std::map<std::pair<std::int64_t, bool>, Row> states;
  // Keyed by language and audience, so each of the two audiences below finds its own state. A pair
  // that is not in the map has no download yet and is offered one.
  for (const Row& state : API::getAudienceStates(db))
    states[{state["language_id"].asInt(), textOf(state["type"]) == "muslim"}] = state;
  std::vector<Fields> languages;
  for (const Row& language : API::getSyncLanguages(db, "")) {
    const std::string abr = textOf(language["abr"]);
    // The links and forms name a language by this code, so without one there is nothing a button
    // could refer to.
    if (abr.empty()) continue;
    const std::int64_t languageId = language["id"].asInt();
    const std::string name = textOf(language["original_name"]);
    std::vector<Fields> audiences;
    for (const bool muslim : {true, false}) {
      Fields audience;
      const bool removing = beingRemoved(work, {languageId, muslim});
      // A removal wins over the stored state: taking end() makes "held" false, so exactly one of
      // the three flags is set and a part being removed offers neither a download nor another
      // removal.
      const auto state = removing ? states.end() : states.find({languageId, muslim});
      const bool held = state != states.end();
      audience.flag("isRemoving", removing).flag("isHeld", held).flag("isOffered", !removing && !held);
      if (removing) {
        audience.text("removing", fill(ph::removingWaits.in(ui), {name, audiencePlural(muslim, ui)}));
      } else if (held) {
        // The order decides when several are set: a row with running and paused both 1 shows as
        // downloading. With none of them 1, the download is complete.
        const Row& row = state->second;
        const Phrase& word = row["running"].toInt().value_or(0) == 1  ? ph::downloading
                             : row["paused"].toInt().value_or(0) == 1 ? ph::paused
                             : row["pending"].toInt().value_or(0) == 1 ? ph::queued
                                                                         : ph::downloaded;
        // A plain link to the question, which changes nothing by itself; the change is made by the
        // form posted from there. operationType() gives the audience word that the question page
        // compares with "muslim".
        Url confirm = manageUrl(ui).segment("remove");
        confirm.param("language", abr).param("audience", API::operationType(muslim));
        audience.text("state", audienceWord(muslim, ui) + " · " + std::string(word.in(ui)))
            .url("removeUrl", confirm)
            .text("removeLabel",
                  fill((muslim ? ph::removeForMuslims : ph::removeForNonMuslims).in(ui), name));
      } else {
        Url confirm = manageUrl(ui).segment("download");
        confirm.param("language", abr).param("audience", API::operationType(muslim));
        audience.url("downloadUrl", confirm)
            .text("downloadLabel", fill(ph::downloadFor.in(ui), audienceWord(muslim, ui)));
      }
      audiences.push_back(std::move(audience));
    }
    Fields row;
    row.text("name", name).list("audiences", audiences);
    languages.push_back(std::move(row));
  }
  Fields fields;
  fields.list("languages", languages);
  return section(ui, "languages", ph::languages.in(ui), Follows::quietly,
                 renderTemplate("manage/languages", ui, fields));
}

// What the library takes on the disk, as Settings says it, then by language.
Html ManageSite::Impl::storage(Ui ui, Database& db, const Upkeep& work) const {
  const auto used = formatBytes(static_cast<std::int64_t>(work.usage.storageBytes), ui);
  std::vector<std::string> usage;
  // Before the first measurement the figures mean nothing, so no lines are made and the summary
  // says that measuring is still going on.
  if (work.measured) {
    for (const Row& language : API::getSyncLanguages(db, "")) {
      for (const bool muslim : {true, false}) {
        const UsageFigure figure = work.usage.usageOf(language["id"].asInt(), muslim);
        // An audience without contents gets no line, so a language held for one audience appears
        // once.
        if (figure.contents == 0) continue;
        usage.push_back(fill(ph::storageOf.in(ui),
                             {languageName(language, ui), audiencePlural(muslim, ui),
                              std::to_string(figure.contents),
                              formatBytes(static_cast<std::int64_t>(figure.bytes), ui)}));
      }
    }
  }
  Fields fields;
  // A negative freeBytes stands for an unknown free space and leaves only the used space in the
  // text; 0 is a real figure and is shown.
  fields.text("summary", !work.measured        ? std::string(ph::storageMeasuring.in(ui))
                         : work.freeBytes < 0 ? fill(ph::storageUsed.in(ui), used)
                                              : fill(ph::storageUsedFree.in(ui),
                                                     {used, formatBytes(work.freeBytes, ui)}))
      .flag("measured", work.measured)
      .texts("usage", usage);
  return section(ui, "storage", ph::storage.in(ui), Follows::quietly,
                 renderTemplate("manage/storage", ui, fields));
}

// The language of the program's pages and of its icon's menu.
Html ManageSite::Impl::uiChoice(Ui ui) const {
  std::vector<Fields> choices;
  for (const Ui choice : {Ui::en, Ui::ar}) {
    // The option marked is the language of the page being read, which can differ from the kept
    // choice when the person has opened the other language's address.
    Fields option;
    option.text("code", uiCode(choice))
        .flag("selected", choice == ui)
        .text("name", (choice == Ui::ar ? ph::arabic : ph::english).in(ui));
    choices.push_back(std::move(option));
  }
  Fields fields;
  fields.url("action", Url::path({"manage", "ui-language"}))
      .markup("changeFields", changeFields(ui))
      .list("choices", choices);
  return section(ui, "ui-language", ph::uiLanguage.in(ui), Follows::no,
                 renderTemplate("manage/ui_language", ui, fields));
}

// Sharing on the local network: the switch, then the address to give with
// its QR code.
Html ManageSite::Impl::sharing(Ui ui) const {
  // Two facts side by side: what the program reports now (shared) and what the person asked for
  // (wanted). They differ when sharing was asked for but could not start, and only then can the
  // problem be shown.
  const Sharing shared = options.sharing ? options.sharing() : Sharing{};
  const bool wanted = settingFlag("share");
  // Sharing counts only with an address to give out, so "on" with an empty address is treated as
  // not shared.
  const bool isShared = shared.on && !shared.address.empty();
  // No use to a phone or another computer without a network.
  const bool loopbackOnly = shared.address.rfind("http://127.", 0) == 0;
  const auto link = Url::web(shared.address);
  Fields fields;
  fields.flag("shared", isShared)
      .flag("loopbackOnly", loopbackOnly)
      .text("address", shared.address)
      .flag("hasLink", link.has_value())
      .flag("hasProblem", !isShared && wanted && !shared.problem.empty())
      .text("problem", fill(ph::notShared.in(ui), shared.problem))
      .markup("switchForm", form(ui, "share", "button",
                                 (wanted ? ph::stopSharing : ph::shareOnNetwork).in(ui),
                                 {{"on", wanted ? "0" : "1"}}));
  if (link) fields.url("addressUrl", *link);
  // No code for a loopback address: a phone that scanned it would look for the page on itself.
  if (isShared && !loopbackOnly)
    fields.markup("qrCode", qrCodeSvg(shared.address, fill(ph::qrCodeOf.in(ui), shared.address)));
  return section(ui, "sharing", ph::localNetwork.in(ui), Follows::quietly,
                 renderTemplate("manage/sharing", ui, fields));
}

// A question before a change, as the desktop's dialogs ask it: the
// question, what it means, the change's button and Cancel back to the page.
server::Answer ManageSite::Impl::question(Ui ui, std::string_view asked,
                                          const std::string& language, const std::string& detail,
                                          std::string_view action, std::string_view buttonClass,
                                          std::string_view button, const std::string& abr,
                                          bool muslim) const {
  // The form carries the code and audience back, so change() looks the language up again rather
  // than relying on this page. An empty language, as for removals, hides its line.
  Fields fields;
  fields.text("asked", asked)
      .flag("hasLanguage", !language.empty())
      .text("language", language)
      .text("detail", detail)
      .markup("changeForm", form(ui, action, buttonClass, button,
                                 {{"language", abr}, {"audience", API::operationType(muslim)}}))
      .url("cancelUrl", manageUrl(ui));
  return ownerPage(200, ui, ph::manage.in(ui), renderTemplate("manage/question", ui, fields));
}

// The desktop's confirmation: "French - Français - (Muslim content)".
server::Answer ManageSite::Impl::confirmDownload(Ui ui, const server::Request& request) const {
  auto db = connections.take();
  const std::string abr = request.param("language");
  const bool muslim = request.param("audience") == "muslim";
  const auto language = languageWithAbr(*db, abr);
  // A code that is not in the store, or none at all, leads back to the manage page instead of
  // asking about nothing.
  if (!language) return seeOther(manageUrl(ui));
  const std::string name = textOf((*language)["original_name"]);
  // On an English page, name_en "French" gives the detail " - French - (" followed by the audience
  // word and ")".
  return question(ui, fill(ph::downloadFor.in(ui), name), name,
                  " - " + textOf(ui == Ui::ar ? (*language)["name_ar"] : (*language)["name_en"]) +
                      " - (" + audienceWord(muslim, ui) + ")",
                  "download", "button primary", ph::downloadButton.in(ui), abr, muslim);
}

// The desktop's question before a removal, with the space it frees.
server::Answer ManageSite::Impl::confirmRemoval(Ui ui, const server::Request& request) const {
  auto db = connections.take();
  const std::string abr = request.param("language");
  const bool muslim = request.param("audience") == "muslim";
  const auto language = languageWithAbr(*db, abr);
  if (!language) return seeOther(manageUrl(ui));
  const std::int64_t languageId = (*language)["id"].asInt();
  const Upkeep work = upkeep();
  std::string detail(ph::removeLater.in(ui));
  // Without a measurement the question still appears, with a text that gives no figure.
  if (work.measured) {
    // The space freed depends on whether the other audience of the language stays, so
    // keepsAudience() is asked about !muslim: for a Muslim removal, about the non-Muslim part.
    const std::uint64_t freed = work.usage.bytesFreedByRemoving(
        languageId, muslim, API::keepsAudience(*db, languageId, !muslim));
    detail = fill(ph::removeFrees.in(ui), formatBytes(static_cast<std::int64_t>(freed), ui));
  }
  return question(ui,
                  fill((muslim ? ph::removeQuestion : ph::removeQuestionNonMuslims).in(ui),
                       textOf((*language)["original_name"])),
                  {}, detail, "remove", "button primary destructive", ph::removeButton.in(ui),
                  abr, muslim);
}

server::Answer ManageSite::Impl::status() const {
  auto db = connections.take();
  nlohmann::json operations = nlohmann::json::array();
  // Running operations come first in the array, then the queued ones, each with its count of
  // stored contents.
  for (const bool isRunning : {true, false}) {
    for (const Row& operation :
         isRunning ? API::getRunningSyncOperation(*db) : API::getQueuedSyncOperations(*db)) {
      operations.push_back({{"id", operation["id"].asInt()},
                            {"language", textOf(operation["original_name"])},
                            {"audience", textOf(operation["type"])},
                            {"running", isRunning},
                            {"paused", operation["is_paused"].toInt().value_or(0) == 1},
                            {"stored", storedCount(*db, operation)}});
    }
  }
  const Upkeep work = upkeep();
  // Stays null when no removal is under way; those still waiting are not reported. "language" is a
  // number here and in "ready", but the original name in "operations".
  nlohmann::json removing = nullptr;
  if (work.removing)
    removing = {{"language", work.removing->languageId},
                {"audience", API::operationType(work.removing->muslim)},
                {"done", work.removalDone},
                {"total", work.removalTotal}};
  nlohmann::json ready = nlohmann::json::array();
  {
    // Listed in the order kept, oldest first, the reverse of the page. The lock covers only this
    // loop, with no database work inside.
    std::lock_guard lock(noticesMutex);
    for (const Notice& notice : notices)
      ready.push_back({{"language", notice.languageId},
                       {"audience", API::operationType(notice.muslim)},
                       {"contents", notice.contents}});
  }
  // storageBytes is null until the first measurement, so that a reader can tell "not known yet"
  // from an empty library's 0.
  server::Answer answer = server::Answer::json(
      nlohmann::json{{"operations", operations},
                     {"removing", removing},
                     {"ready", ready},
                     {"storageBytes", work.measured ? nlohmann::json(work.usage.storageBytes)
                                                    : nlohmann::json(nullptr)}}
          .dump());
  answer.headers = {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};
  return answer;
}

server::Answer ManageSite::Impl::change(const server::Request& request) const {
  // The form's fields, read as a query's.
  server::Request fields;
  // A form body has the same shape as a query string, so a second Request holds its fields and
  // param() reads them.
  fields.params = server::parseQuery(request.body);
  // The gate sees the real request along with the body's token, and it comes before the database
  // is opened or anything is changed.
  const auto verdict = options.gate->mayChange(request, fields.param("token"));
  if (verdict != OwnerGate::Verdict::allowed) return refused(verdict);
  const Ui ui = fields.param("ui") == "ar" ? Ui::ar : Ui::en;
  // Cuts the prefix off: "/manage/pause" leaves "pause". answer() passes on only paths of two
  // segments that start with "manage".
  const std::string action = request.path.substr(std::string("/manage/").size());
  auto db = connections.take();
  // Set by the branches that leave something new to download: the full version, a download and a
  // resume. The call waits until the end, after the store has been changed.
  bool wake = false;
  if (action == "welcome") {
    // Anything but "full" is kept as "lite". The downloads are queued before the choice is kept,
    // so if that throws, the welcome is not marked as answered.
    const bool full = fields.param("choice") == "full";
    if (full) {
      API::startFullVersion(*db);
      wake = true;
    }
    setSetting("welcome", full ? "full" : "lite");
  } else if (action == "download") {
    const std::string abr = fields.param("language");
    const auto language = languageWithAbr(*db, abr);
    if (!language) return refused(OwnerGate::Verdict::noToken);
    API::insertSyncOperation(*db, abr, (*language)["id"].asInt(),
                             fields.param("audience") == "muslim");
    wake = true;
  } else if (action == "pause" || action == "resume" || action == "cancel") {
    const std::string operation = fields.param("operation");
    // std::stoll throws on text that is no number, so the field is checked first and a malformed
    // one just leads back to the page.
    if (!isId(operation)) return seeOther(manageUrl(ui));
    const std::int64_t id = std::stoll(operation);
    if (action == "cancel") {
      API::cancelSyncOperation(*db, id);
    } else {
      API::setSyncOperationPaused(*db, id, action == "pause");
      wake = action == "resume";
    }
  } else if (action == "remove") {
    const auto language = languageWithAbr(*db, fields.param("language"));
    if (!language || !options.remove) return seeOther(manageUrl(ui));
    // The removal is handed to the callback, not carried out here; the page then follows it
    // through upkeep().
    options.remove({(*language)["id"].asInt(), fields.param("audience") == "muslim"});
  } else if (action == "dismiss") {
    // Compared as text, so the field needs no parsing: a malformed number, or one already
    // dismissed, matches nothing and changes nothing.
    const std::string serial = fields.param("notice");
    std::lock_guard lock(noticesMutex);
    notices.erase(std::remove_if(notices.begin(), notices.end(),
                                 [&](const Notice& notice) {
                                   return std::to_string(notice.serial) == serial;
                                 }),
                  notices.end());
  } else if (action == "ui-language") {
    const std::string chosen = fields.param("language");
    if (chosen != "en" && chosen != "ar") return seeOther(manageUrl(ui));
    setSetting("ui", chosen);
    // Returns at once to the page in the language just chosen; the redirect at the end would use
    // the one the form was sent from.
    return seeOther(manageUrl(chosen == "ar" ? Ui::ar : Ui::en));
  } else if (action == "share") {
    const bool on = fields.param("on") == "1";
    // The wish is kept before the callback runs, so it stands even when sharing cannot start, and
    // sharing() can then show the problem.
    setSetting("share", on);
    if (options.share) options.share(on);
  } else if (action == "update-every") {
    // Never (0), or 7 to 14 days, as Settings offers.
    const auto number = server::parseWholeNumber(fields.param("days"), 0, 14);
    // The parse allows 0 to 14 and this test takes out the gap: "3" is a valid number but is not
    // stored, and the person simply returns to the page.
    if (number && (*number == 0 || *number >= 7)) API::updateUpdateEvery(*db, std::to_string(*number));
  } else if (action == "stop") {
    // The callback has to return for the farewell page to be made. A page is given instead of a
    // redirect, which would send the browser to ask a program that is stopping.
    if (options.stop) options.stop();
    return ownerPage(200, ui, ph::stopProgram.in(ui), notice(ui, ph::stopped.in(ui)),
                     manageUrl(ui));
  } else {
    return seeOther(manageUrl(ui));
  }
  if (wake && options.wake) options.wake();
  return seeOther(manageUrl(ui));
}

// Adds to the list the page and status.json show. The lock covers the removal of the older notice,
// the numbering and the trimming together, so no request sees a half-changed list.
void ManageSite::announceReady(std::int64_t languageId, bool muslim, std::int64_t contents) {
  std::lock_guard lock(impl_->noticesMutex);
  auto& notices = impl_->notices;
  // One notice per language and audience: the newest.
  notices.erase(std::remove_if(notices.begin(), notices.end(),
                               [&](const Impl::Notice& notice) {
                                 return notice.languageId == languageId && notice.muslim == muslim;
                               }),
                notices.end());
  // Numbers are not reused during a run, so a dismiss form from an older page cannot remove the
  // newer notice that took its place.
  notices.push_back({impl_->nextNotice++, languageId, muslim, contents});
  // A full download brings a hundred languages: the last few are enough.
  constexpr std::size_t kShown = 5;
  // Drops from the front, where the oldest are: with six notices the first goes. The size test
  // also keeps end() - kShown within the list.
  if (notices.size() > kShown) notices.erase(notices.begin(), notices.end() - kShown);
}

// English unless "ar" was kept, so a missing or unknown choice is English too. answer() therefore
// looks at the setting itself to tell "never chosen" from English.
Ui ManageSite::uiLanguage() const {
  return impl_->settingText("ui") == "ar" ? Ui::ar : Ui::en;
}

// What the person asked for, not whether sharing works at the moment; the kept choice outlives the
// run.
bool ManageSite::sharingWanted() const { return impl_->settingFlag("share"); }

}  // namespace vexalo::reader
