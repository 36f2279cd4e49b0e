#include "reader/manage_site.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <mutex>
#include <cctype>
#include <vector>

#include "database/connection_pool.h"
#include "database/db_api.h"
#include "reader/html.h"
#include "reader/library_view.h"
#include "reader/page_parts.h"
#include "reader/reader_site.h"
#include "reader/reader_texts.h"
#include "server/query.h"
#include "utils/paths.h"

namespace vexalo::reader {

namespace ph = phrases;
using server::OwnerGate;

namespace {

Url manageUrl(Ui ui) { return Url::path({uiCode(ui), "manage"}, true); }

std::string firstValue(const std::vector<std::pair<std::string, std::string>>& fields,
                       std::string_view name) {
  for (const auto& [key, value] : fields)
    if (key == name) return value;
  return {};
}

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
  return API::countContents(db,
                            textOf(operation["type"]) == "muslim" ? ContentTypes::muslim
                                                                  : ContentTypes::nonMuslim,
                            operation["language_id"].asInt());
}

// The owner's pages say where a change comes from: a browser sends a POST
// without a referrer as coming from nowhere ("Origin: null"), which the gate
// refuses.
server::Answer ownerPage(int status, Html page) {
  server::Answer answer = htmlAnswer(status, std::move(page));
  for (auto& [name, value] : answer.headers)
    if (name == "Referrer-Policy") value = "same-origin";
  answer.headers.emplace_back("Cache-Control", "no-store");
  return answer;
}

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

}  // namespace

struct ManageSite::Impl {
  Options options;
  ConnectionPool connections;
  mutable std::mutex settingsMutex;

  nlohmann::json settings() const {
    std::lock_guard lock(settingsMutex);
    std::ifstream file(paths::fromUtf8(options.settingsPath));
    const nlohmann::json read = nlohmann::json::parse(file, nullptr, false);
    return read.is_object() ? read : nlohmann::json::object();
  }
  void setSetting(const std::string& name, const nlohmann::json& value) const {
    nlohmann::json all = settings();
    all[name] = value;
    std::lock_guard lock(settingsMutex);
    // Written beside, then put in place whole.
    const std::string making = options.settingsPath + ".new";
    {
      std::ofstream file(paths::fromUtf8(making), std::ios::trunc);
      file << all.dump(2) << "\n";
    }
    std::error_code ec;
    std::filesystem::rename(paths::fromUtf8(making), paths::fromUtf8(options.settingsPath), ec);
  }

  explicit Impl(Options given) : options(std::move(given)), connections(options.databasePath) {}

  // A form that makes one change: the token, the page's language, the fields.
  Html form(Ui ui, std::string_view action, Markup buttonClass, std::string_view label,
            std::initializer_list<std::pair<std::string_view, std::string>> fields) const {
    Html html;
    html << "<form class=\"change\" method=\"post\"";
    html.attr("action", Url::path({"manage", action}));
    html << ">";
    html.append(changeFields(ui));
    for (const auto& [name, value] : fields) {
      html << "<input type=\"hidden\"";
      html.attr("name", name);
      html.attr("value", value);
      html << ">";
    }
    html << "<button type=\"submit\"";
    html.attr("class", buttonClass.text());
    html << ">";
    html.text(label);
    html << "</button></form>";
    return html;
  }

  // What every change carries: this run's token and the page's language.
  Html changeFields(Ui ui) const {
    Html html;
    html << "<input type=\"hidden\" name=\"token\"";
    html.attr("value", options.gate->token());
    html << "><input type=\"hidden\" name=\"ui\"";
    html.attr("value", uiCode(ui));
    html << ">";
    return html;
  }

  server::Answer page(Ui ui, const server::Request& request) const;
  server::Answer confirmDownload(Ui ui, const server::Request& request) const;
  server::Answer status() const;
  server::Answer change(const server::Request& request) const;
  Html activity(Ui ui, Database& db) const;
};

ManageSite::ManageSite(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

ManageSite::~ManageSite() = default;

std::optional<server::Answer> ManageSite::answer(const server::Request& request) const {
  const Impl& site = *impl_;
  const std::vector<std::string> segments = pathSegments(request.path);
  // The program opens the browser at "/?key=…": the key becomes a cookie.
  if (segments.empty() && request.method == "GET" && request.hasParam("key"))
    return site.options.gate->admit(request,
                                    manageUrl(preferredUi(request.acceptLanguage)).text());
  if (segments.size() >= 2 && (segments[0] == "en" || segments[0] == "ar") &&
      segments[1] == "manage") {
    const Ui ui = segments[0] == "ar" ? Ui::ar : Ui::en;
    if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
    if (const auto verdict = site.options.gate->mayRead(request);
        verdict != OwnerGate::Verdict::allowed) {
      Html main;
      main << "<div class=\"problem\"><h1>";
      main.text(ph::ownerOnly.in(ui));
      main << "</h1><p>";
      main.text(ph::ownerOnlyDetail.in(ui));
      main << "</p></div>";
      return ownerPage(403, pageFrame(ui, std::string(ph::ownerOnly.in(ui)),
                                       manageUrl(ui == Ui::ar ? Ui::en : Ui::ar), main, {},
                                       "manage.js"));
    }
    if (segments.size() == 2) return site.page(ui, request);
    if (segments.size() == 3 && segments[2] == "download") return site.confirmDownload(ui, request);
    return std::nullopt;
  }
  if (segments.size() == 2 && segments[0] == "manage") {
    if (segments[1] == "status.json" && request.method == "GET") {
      const auto verdict = site.options.gate->mayRead(request);
      if (verdict != OwnerGate::Verdict::allowed) return refused(verdict);
      return site.status();
    }
    if (request.method == "POST") return site.change(request);
  }
  return std::nullopt;
}

Html ManageSite::Impl::activity(Ui ui, Database& db) const {
  Html html;
  html << "<section id=\"activity\" aria-labelledby=\"activity-heading\" aria-live=\"polite\">"
          "<h2 id=\"activity-heading\">";
  html.text(ph::currentActivities.in(ui));
  html << "</h2>";
  const Rows running = API::getRunningSyncOperation(db);
  const Rows queued = API::getQueuedSyncOperations(db);
  if (running.empty() && queued.empty()) {
    html << "<p class=\"empty\">";
    html.text(ph::noActivities.in(ui));
    html << "</p>";
  }
  auto line = [&](const Row& operation, bool isRunning) {
    const std::int64_t id = operation["id"].asInt();
    const bool muslim = textOf(operation["type"]) == "muslim";
    const bool isPaused = operation["is_paused"].toInt().value_or(0) == 1;
    html << "<li class=\"operation\"";
    html.attr("data-operation", id);
    html << "><span class=\"title\">";
    html.isolated(textOf(operation["original_name"]));
    html << " · ";
    html.text(audienceWord(muslim, ui));
    html << "</span> <span class=\"meta\">";
    if (isRunning) {
      html << "<span data-role=\"stored\">";
      html.text(fill(ph::contentsStored.in(ui), std::to_string(storedCount(db, operation))));
      html << "</span>";
    } else {
      html.text((isPaused ? ph::paused : ph::queued).in(ui));
    }
    html << "</span><span class=\"actions\">";
    const std::string operationId = std::to_string(id);
    if (isPaused) {
      html.append(form(ui, "resume", "button", ph::resume.in(ui), {{"operation", operationId}}));
    } else {
      html.append(form(ui, "pause", "button", ph::pause.in(ui), {{"operation", operationId}}));
    }
    html.append(form(ui, "cancel", "button", ph::cancel.in(ui), {{"operation", operationId}}));
    html << "</span></li>";
  };
  if (!running.empty()) {
    html << "<ul class=\"operations\">";
    line(running.front(), true);
    html << "</ul>";
  }
  if (!queued.empty()) {
    html << "<h3>";
    html.text(ph::inQueue.in(ui));
    html << "</h3><ul class=\"operations\">";
    for (const Row& operation : queued) line(operation, false);
    html << "</ul>";
  }
  html << "</section>";
  return html;
}

server::Answer ManageSite::Impl::page(Ui ui, const server::Request&) const {
  auto db = connections.take();
  Html main;
  main << "<h1>";
  main.text(ph::manage.in(ui));
  main << "</h1><p><a class=\"button\"";
  main.attr("href", readUrl(ui));
  main << ">";
  main.text(ph::readLibrary.in(ui));
  main << "</a></p>";

  // The first start: the desktop's welcome choice.
  const bool anyOperation =
      db->query("SELECT 1 FROM sync_operations LIMIT 1").size() > 0;
  if (!anyOperation && !settings().contains("welcome")) {
    main << "<section class=\"welcome\" aria-labelledby=\"welcome\"><h2 id=\"welcome\">";
    main.text(ph::welcome.in(ui));
    main << "</h2><div class=\"choices\"><div class=\"choice\"><p>";
    main.text(ph::liteVersionText.in(ui));
    main << "</p>";
    main.append(form(ui, "welcome", "button primary", ph::liteVersion.in(ui), {{"choice", "lite"}}));
    main << "</div><div class=\"choice\"><p>";
    main.text(ph::fullVersionText.in(ui));
    main << "</p>";
    main.append(form(ui, "welcome", "button", ph::fullVersion.in(ui), {{"choice", "full"}}));
    main << "</div></div></section>";
  }

  main.append(activity(ui, *db));

  // The languages, with a download per audience not queued yet.
  main << "<section aria-labelledby=\"languages\"><h2 id=\"languages\">";
  main.text(ph::languages.in(ui));
  main << "</h2><ul class=\"language-rows\">";
  // Where each audience's download stands, as the desktop's language lines say.
  std::map<std::pair<std::int64_t, bool>, Row> states;
  for (const Row& state : API::getAudienceStates(*db))
    states[{state["language_id"].asInt(), textOf(state["type"]) == "muslim"}] = state;
  for (const Row& language : API::getSyncLanguages(*db, "")) {
    const std::string abr = textOf(language["abr"]);
    if (abr.empty()) continue;
    main << "<li><span class=\"title\">";
    main.isolated(textOf(language["original_name"]));
    main << "</span><span class=\"actions\">";
    for (const bool muslim : {true, false}) {
      const auto state = states.find({language["id"].asInt(), muslim});
      if (state != states.end()) {
        const Row& row = state->second;
        const Phrase& word = row["running"].toInt().value_or(0) == 1  ? ph::downloading
                             : row["paused"].toInt().value_or(0) == 1 ? ph::paused
                             : row["pending"].toInt().value_or(0) == 1 ? ph::queued
                                                                         : ph::downloaded;
        main << "<span class=\"meta\">";
        main.text(audienceWord(muslim, ui) + " · " + std::string(word.in(ui)));
        main << "</span>";
        continue;
      }
      Url confirm = manageUrl(ui).segment("download");
      confirm.param("language", abr).param("audience", muslim ? "muslim" : "non-muslim");
      main << "<a class=\"button\"";
      main.attr("href", confirm);
      main << ">";
      main.text(fill(ph::downloadFor.in(ui), audienceWord(muslim, ui)));
      main << "</a>";
    }
    main << "</span></li>";
  }
  main << "</ul></section>";

  // How often a downloaded language is brought up to date, as in Settings.
  const Rows interval = API::getUpdateEvery(*db);
  const std::string current = interval.empty() ? "0" : textOf(interval.front()["value"]);
  main << "<section aria-labelledby=\"update-every\"><h2 id=\"update-every\">";
  main.text(ph::updateEvery.in(ui));
  main << "</h2><form class=\"interval\" method=\"post\"";
  main.attr("action", Url::path({"manage", "update-every"}));
  main << ">";
  main.append(changeFields(ui));
  main << "<label for=\"days\" class=\"hidden\">";
  main.text(ph::updateEvery.in(ui));
  main << "</label><select id=\"days\" name=\"days\">";
  for (const std::string days : {"0", "7", "8", "9", "10", "11", "12", "13", "14"}) {
    main << "<option";
    main.attr("value", days);
    if (days == current) main << " selected";
    main << ">";
    main.text(days == "0" ? std::string(ph::never.in(ui)) : days);
    main << "</option>";
  }
  main << "</select> <span>";
  main.text(ph::days.in(ui));
  main << "</span> <button type=\"submit\" class=\"button\">";
  main.text(ph::save.in(ui));
  main << "</button></form></section>";

  main << "<section class=\"stop\">";
  main.append(form(ui, "stop", "button", ph::stopProgram.in(ui), {}));
  main << "</section>";
  return ownerPage(200, pageFrame(ui, std::string(ph::manage.in(ui)),
                                  manageUrl(ui == Ui::ar ? Ui::en : Ui::ar), main, {}, "manage.js"));
}

// The desktop's confirmation: "French - Français - (Muslim content)".
server::Answer ManageSite::Impl::confirmDownload(Ui ui, const server::Request& request) const {
  auto db = connections.take();
  const std::string abr = request.param("language");
  const bool muslim = request.param("audience") == "muslim";
  const Rows language = db->query("SELECT * FROM languages WHERE abr == ? LIMIT 1", {abr});
  if (language.empty()) return seeOther(manageUrl(ui));
  const Row& row = language.front();
  const std::string localName = textOf(ui == Ui::ar ? row["name_ar"] : row["name_en"]);
  Html main;
  main << "<div class=\"problem\"><h1>";
  main.text(fill(ph::downloadFor.in(ui), textOf(row["original_name"])));
  main << "</h1><p>";
  main.isolated(textOf(row["original_name"]));
  main.text(" - " + localName + " - (" + audienceWord(muslim, ui) + ")");
  main << "</p><div class=\"actions\">";
  main.append(form(ui, "download", "button primary", ph::downloadButton.in(ui),
                   {{"language", abr}, {"audience", muslim ? "muslim" : "non-muslim"}}));
  main << "<a class=\"button\"";
  main.attr("href", manageUrl(ui));
  main << ">";
  main.text(ph::cancel.in(ui));
  main << "</a></div></div>";
  return ownerPage(200, pageFrame(ui, std::string(ph::manage.in(ui)),
                                  manageUrl(ui == Ui::ar ? Ui::en : Ui::ar), main, {}, "manage.js"));
}

server::Answer ManageSite::Impl::status() const {
  auto db = connections.take();
  nlohmann::json operations = nlohmann::json::array();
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
  server::Answer answer = server::Answer::json(nlohmann::json{{"operations", operations}}.dump());
  answer.headers = {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};
  return answer;
}

server::Answer ManageSite::Impl::change(const server::Request& request) const {
  const auto fields = server::parseQuery(request.body);
  const auto verdict = options.gate->mayChange(request, firstValue(fields, "token"));
  if (verdict != OwnerGate::Verdict::allowed) return refused(verdict);
  const Ui ui = firstValue(fields, "ui") == "ar" ? Ui::ar : Ui::en;
  const std::string action = request.path.substr(std::string("/manage/").size());
  auto db = connections.take();
  bool wake = false;
  if (action == "welcome") {
    const bool full = firstValue(fields, "choice") == "full";
    if (full) {
      API::startFullVersion(*db);
      wake = true;
    }
    setSetting("welcome", full ? "full" : "lite");
  } else if (action == "download") {
    const std::string abr = firstValue(fields, "language");
    const Rows language = db->query("SELECT id FROM languages WHERE abr == ? LIMIT 1", {abr});
    if (language.empty()) return refused(OwnerGate::Verdict::noToken);
    API::insertSyncOperation(*db, abr, language.front()["id"].asInt(),
                             firstValue(fields, "audience") == "muslim");
    wake = true;
  } else if (action == "pause" || action == "resume" || action == "cancel") {
    const std::string operation = firstValue(fields, "operation");
    if (!isId(operation)) return seeOther(manageUrl(ui));
    const std::int64_t id = std::stoll(operation);
    if (action == "cancel") {
      API::cancelSyncOperation(*db, id);
    } else {
      API::setSyncOperationPaused(*db, id, action == "pause");
      wake = action == "resume";
    }
  } else if (action == "update-every") {
    const std::string days = firstValue(fields, "days");
    const auto number = isId(days) ? std::stoll(days) : -1;
    if (number == 0 || (number >= 7 && number <= 14))
      API::updateUpdateEvery(*db, std::to_string(number));
  } else if (action == "stop") {
    if (options.stop) options.stop();
    Html main;
    main << "<div class=\"problem\"><h1>";
    main.text(ph::stopped.in(ui));
    main << "</h1></div>";
    return ownerPage(200, pageFrame(ui, std::string(ph::stopProgram.in(ui)), manageUrl(ui), main,
                                    {}, "manage.js"));
  } else {
    return seeOther(manageUrl(ui));
  }
  if (wake && options.wake) options.wake();
  return seeOther(manageUrl(ui));
}

}  // namespace vexalo::reader
