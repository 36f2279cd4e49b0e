// SPDX-License-Identifier: GPL-3.0-or-later
// The content listing, timed in a real window on a store of 1,000,000
// contents (the store benchmark's database), and watched while the engine
// downloads. Run through bench/run_listing_bench.
//
//   listing_bench store <data-dir> [runs]
//     push of a listing to its first 7 cards painted; "More" to 20 more cards
//     painted (scrolled into view) after 1, 10 and 50 presses; one typed
//     search character to its cards painted; peak memory with 1,000 cards
//     loaded (covers included) against the listing freshly opened.
//   listing_bench download <server-base> <work-dir>
//     the longest gap between two frames while the user pages the listing of
//     a language that the engine is downloading (20,000 contents).
#include <QtQml/qqmlextensionplugin.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridges/engine_bridge.h"
#include "constants/config.h"
#include "database/asset_database.h"
#include "database/db_api.h"
#include "settings/settings_controller.h"
#include "store_data.h"
#include "theme/fonts.h"
#include "window_bench_support.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {

using vexalo::bench::fail;
using vexalo::bench::loadHost;
using vexalo::bench::median;
using vexalo::bench::sectionStackHost;
using vexalo::bench::waitFor;

// What the bench asks of the listing, in the program's section stack.
const std::string kListingParts = std::string(vexalo::bench::kListingStackParts) + R"(
    Component {
        id: librarySearchPage
        LibrarySearchScreen {}
    }
    function pushLibrarySearch() {
        Navigators.pushWidget(key, librarySearchPage, {})
        return stack.currentItem
    }
    // The card the grid has built for the model's row `index`, or null.
    function builtCard(listing, index) {
        const cells = findIn(listing, "listingGrid").contentItem.children
        for (let i = 0; i < cells.length; ++i) {
            if (cells[i].index === index && cells[i].item)
                return cells[i].item
        }
        return null
    }
    function cardBuilt(listing, index) {
        return builtCard(listing, index) !== null
    }
    // Whether the card of row `index` shows its cover, decoded.
    function coverShown(listing, index) {
        const card = builtCard(listing, index)
        const image = card ? findIn(card, "cardImage") : null
        return image !== null && image.status === Image.Ready
               && image.source.toString().indexOf("cover.jpg") >= 0
    }
    function showIndex(listing, index) {
        findIn(listing, "listingGrid").positionViewAtIndex(index, GridView.Beginning)
    }
)";

long residentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

class Window {
 public:
  explicit Window(QObject* host) : host_(host), window_(qobject_cast<QQuickWindow*>(host)) {
    QObject::connect(window_, &QQuickWindow::frameSwapped, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (lastSwap_ >= 0) {
        const qint64 gap = now - lastSwap_;
        longestGapNs_ = std::max(longestGapNs_, gap);
        qint64& phaseLongest = phaseGapsNs_[phase_];
        phaseLongest = std::max(phaseLongest, gap);
      }
      lastSwap_ = now;
      ++swaps_;
    });
    clock_.start();
    // A tick every 2 ms: how late it comes is how long the UI thread was
    // held by work of its own (the frames themselves are drawn by the
    // render thread).
    ticker_.setInterval(2);
    ticker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (lastTick_ >= 0) {
        qint64& phaseLongest = phaseStallsNs_[phase_];
        phaseLongest = std::max(phaseLongest, now - lastTick_);
      }
      lastTick_ = now;
    });
    ticker_.start();
  }

  QVariant call(const char* method, const QVariant& a = {}, const QVariant& b = {}) {
    QVariant result;
    if (!b.isValid()) {
      if (!a.isValid())
        QMetaObject::invokeMethod(host_, method, Q_RETURN_ARG(QVariant, result));
      else
        QMetaObject::invokeMethod(host_, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
    } else {
      QMetaObject::invokeMethod(host_, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                                Q_ARG(QVariant, b));
    }
    return result;
  }

  // Runs the loop until `done`, then until the next frame is on screen;
  // milliseconds since `start`.
  double untilPainted(const QElapsedTimer& start, const std::function<bool()>& done) {
    if (!waitFor(done, 20000)) fail(QStringLiteral("the cards never came"));
    const qint64 swapsBefore = swaps_;
    window_->update();
    if (!waitFor([&] { return swaps_ > swapsBefore; }, 5000)) fail(QStringLiteral("no frame"));
    return start.nsecsElapsed() / 1e6;
  }

  void resetGaps() {
    lastSwap_ = -1;
    longestGapNs_ = 0;
    swaps_ = 0;
    phaseGapsNs_.clear();
    phaseStallsNs_.clear();
    lastTick_ = -1;
  }
  // What the user is doing, for the longest gap of each.
  void setPhase(const char* phase) { phase_ = phase; }
  std::string phaseGaps() const { return describe(phaseGapsNs_); }
  std::string phaseStalls() const { return describe(phaseStallsNs_); }
  static std::string describe(const std::map<std::string, qint64>& byPhase) {
    std::string text;
    for (const auto& [phase, gap] : byPhase) {
      char part[96];
      std::snprintf(part, sizeof part, "%s%s %.1f ms", text.empty() ? "" : ", ", phase.c_str(), gap / 1e6);
      text += part;
    }
    return text;
  }
  double longestGapMs() const { return longestGapNs_ / 1e6; }
  qint64 frames() const { return swaps_; }

 private:
  QObject* host_;
  QQuickWindow* window_;
  QElapsedTimer clock_;
  qint64 lastSwap_ = -1;
  qint64 longestGapNs_ = 0;
  qint64 swaps_ = 0;
  std::string phase_ = "idle";
  std::map<std::string, qint64> phaseGapsNs_;
  QTimer ticker_;
  qint64 lastTick_ = -1;
  std::map<std::string, qint64> phaseStallsNs_;
};

QObject* listingOf(const QVariant& value) {
  QObject* listing = value.value<QObject*>();
  if (!listing) fail(QStringLiteral("no listing was pushed"));
  return listing;
}

int itemCount(QObject* listing) {
  return listing->property("items").value<QObject*>()->property("count").toInt();
}

void settle(int ms) {
  waitFor([] { return false; }, ms);
}

// One language with many Muslim contents in the store: its id, its code and
// the ids of its first `count` contents in listing order.
struct Language {
  qlonglong id = 0;
  QString abr;
};

Language busiestLanguage() {
  vexalo::Rows rows = vexalo::API::shared().query(
      "SELECT contents.language_id AS id, languages.abr AS abr, COUNT(*) AS n FROM contents"
      " JOIN content_categories ON content_categories.content_id == contents.id"
      " JOIN subject_categories ON subject_categories.id == content_categories.subject_category_id"
      " JOIN languages ON languages.id == contents.language_id"
      " WHERE subject_categories.source_id == 769 GROUP BY contents.language_id"
      " ORDER BY n DESC LIMIT 1");
  if (rows.empty()) fail(QStringLiteral("the store has no Muslim contents"));
  Language language;
  language.id = rows[0]["id"].asInt();
  language.abr = QString::fromStdString(rows[0]["abr"].asText());
  std::fprintf(stderr, "listing language %lld (%s): %lld Muslim contents\n", language.id,
               qPrintable(language.abr), static_cast<long long>(rows[0]["n"].asInt()));
  return language;
}

// Writes a camera-sized cover for each of the first `count` contents of the
// listing that has a stored image path, under the working directory.
int writeCovers(const Language& language, int count) {
  const vexalo::ContentPage first =
      vexalo::API::getContents(vexalo::API::shared(), vexalo::ContentTypes::muslim, language.id, 1, "");
  std::vector<vexalo::Row> rows(first.data.begin(), first.data.end());
  for (int page = 2; static_cast<int>(rows.size()) < count; ++page) {
    const vexalo::ContentPage next = vexalo::API::getContents(
        vexalo::API::shared(), vexalo::ContentTypes::muslim, language.id, page, "");
    rows.insert(rows.end(), next.data.begin(), next.data.end());
    if (next.lastPage) break;
  }
  QImage cover(1200, 1800, QImage::Format_RGB32);
  for (int y = 0; y < cover.height(); ++y)
    for (int x = 0; x < cover.width(); ++x)
      cover.setPixel(x, y, qRgb(x * 255 / cover.width(), y * 255 / cover.height(), (x ^ y) & 0xff));
  const QString master = QDir::current().filePath(QStringLiteral("cover-master.jpg"));
  if (!cover.save(master, "JPEG", 85)) fail(QStringLiteral("cannot write the cover"));
  int written = 0;
  for (const vexalo::Row& row : rows) {
    const vexalo::Value& image = row["image"];
    if (!image.isText() || image.asText().empty()) continue;
    const QString path = QDir::current().filePath(QString::fromStdString(image.asText().substr(1)));
    QDir().mkpath(QFileInfo(path).path());
    // Separate files: each card decodes its own.
    if (!QFile::exists(path) && !QFile::copy(master, path)) fail(QStringLiteral("cannot copy a cover"));
    ++written;
  }
  return written;
}

int runStore(Window& window, const QString& dataDir, int runs) {
  const vexalo::bench::SplitSchema schema = vexalo::bench::splitSchema(vexalo::schemaText());
  const auto paths = vexalo::bench::prepareStores(dataDir.toStdString(), schema.tables,
                                                  {{"indexed", schema.indexes}}, {});
  // The listing reads "vexalo_desktop.db" in the working directory: the
  // store as this version leaves it, search texts and indexes included.
  const auto migrated = vexalo::bench::prepareMigratedStore(paths[0]).first;
  if (!QFile::link(QString::fromStdString(migrated.string()), QStringLiteral("vexalo_desktop.db")))
    fail(QStringLiteral("cannot link the store"));
  if (!vexalo::API::initialize()) fail(QStringLiteral("cannot open the store"));
  const Language language = busiestLanguage();
  std::fprintf(stderr, "covers written: %d\n", writeCovers(language, 1007));
  settle(500);

  std::vector<double> pushes, more1, more10, more50, search1, search2;
  std::map<int, std::vector<double>> searchesByLength;
  // The part of a press spent in the page's query and the new rows.
  std::map<int, std::vector<double>> moreCalls;
  for (int run = 0; run <= runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    QObject* listing = listingOf(window.call("push", language.id, language.abr));
    const double push = window.untilPainted(clock, [&] {
      return !listing->property("loading").toBool() && itemCount(listing) == 7 &&
             window.call("cardBuilt", QVariant::fromValue(listing), 6).toBool();
    });
    settle(400);  // the push transition
    for (int press = 1; press <= 50; ++press) {
      const int before = itemCount(listing);
      clock.restart();
      QMetaObject::invokeMethod(listing, "more");
      const double call = clock.nsecsElapsed() / 1e6;
      if (run > 0 && (press == 1 || press == 10 || press == 50)) moreCalls[press].push_back(call);
      window.call("showEnd", QVariant::fromValue(listing));
      const double more = window.untilPainted(clock, [&] {
        return itemCount(listing) == before + 20 &&
               window.call("cardBuilt", QVariant::fromValue(listing), before + 19).toBool();
      });
      if (run > 0 && press == 1) more1.push_back(more);
      if (run > 0 && press == 10) more10.push_back(more);
      if (run > 0 && press == 50) more50.push_back(more);
    }
    window.call("showIndex", QVariant::fromValue(listing), 0);
    settle(100);
    for (const char* text : {"k", "ka"}) {
      clock.restart();
      window.call("type", QVariant::fromValue(listing), QString::fromLatin1(text));
      const double search = window.untilPainted(clock, [&] {
        return listing->property("searchText").toString() == QLatin1String(text) &&
               window.call("cardBuilt", QVariant::fromValue(listing), 0).toBool();
      });
      if (run > 0) (text[1] ? search2 : search1).push_back(search);
    }
    if (run == runs) {
      // Search texts of each length cut from this listing's titles, typed
      // one after the other: to the first card painted, or to the empty
      // listing when the text cut across two audiences' titles.
      for (int letters : {1, 2, 3, 5, 10}) {
        for (const auto& query : vexalo::bench::searchTextsFromTitles(
                 vexalo::API::shared(), language.id, letters, 20, 7 + static_cast<std::uint64_t>(letters))) {
          const QString text = QString::fromStdString(query.text);
          clock.restart();
          window.call("type", QVariant::fromValue(listing), text);
          const double painted = window.untilPainted(clock, [&] {
            return listing->property("searchText").toString() == text &&
                   (window.call("cardBuilt", QVariant::fromValue(listing), 0).toBool() ||
                    itemCount(listing) == 0);
          });
          searchesByLength[letters].push_back(painted);
        }
      }
    }
    if (run > 0) pushes.push_back(push);
    window.call("popAll");
    settle(300);
  }
  auto report = [&](const char* what, const std::vector<double>& values) {
    std::printf("%-44s median %6.1f ms, worst %6.1f ms (%zu runs)\n", what, median(values),
                *std::max_element(values.begin(), values.end()), values.size());
  };
  std::printf("store: 1,000,000 contents; window 1280x800\n");
  report("push to the first 7 cards painted", pushes);
  report("\"More\" to 20 more cards painted, press 1", more1);
  report("\"More\" to 20 more cards painted, press 10", more10);
  report("\"More\" to 20 more cards painted, press 50", more50);
  for (const auto& [press, calls] : moreCalls) {
    std::printf("  of which the query and the new rows, press %2d: median %.2f ms\n", press,
                median(calls));
  }
  report("first search character to its cards painted", search1);
  report("second search character to its cards painted", search2);

  // The library search page: each text of each length typed over the last,
  // to the first row of its results painted (the rows of the text before
  // stay until the new results come), or to its "nothing found".
  {
    window.call("popAll");
    settle(300);
    QObject* page = window.call("pushLibrarySearch").value<QObject*>();
    auto* model = qobject_cast<QAbstractItemModel*>(page->property("results").value<QObject*>());
    QObject* box = page->property("searchField").value<QObject*>();
    if (!model || !box) fail(QStringLiteral("no library search page"));
    settle(500);
    bool changed = false;
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { changed = true; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { changed = true; });
    std::map<int, std::vector<double>> libraryByLength;
    for (int letters : {1, 2, 3, 5, 10}) {
      for (const auto& query : vexalo::bench::searchTextsFromTitles(
               vexalo::API::shared(), 0, letters, 20, 17 + static_cast<std::uint64_t>(letters))) {
        const QString text = QString::fromStdString(query.text);
        changed = false;
        QElapsedTimer clock;
        clock.start();
        box->setProperty("text", text);
        const double painted = window.untilPainted(clock, [&] {
          return changed || (!model->property("busy").toBool() && model->rowCount() == 0);
        });
        libraryByLength[letters].push_back(painted);
        // Let the rest of the groups arrive before the next text.
        waitFor([&] { return !model->property("busy").toBool(); }, 20000);
      }
    }
    for (const auto& [letters, times] : libraryByLength)
      std::printf("library search of %2d letters to its first results painted: median %6.1f ms, p95 %6.1f ms (%zu texts)\n",
                  letters, median(times), vexalo::bench::percentile(times, 0.95), times.size());
    window.call("popAll");
    settle(300);
  }
  for (const auto& [letters, times] : searchesByLength)
    std::printf("search of %2d letters to its cards painted: median %6.1f ms, p95 %6.1f ms (%zu texts)\n",
                letters, median(times), vexalo::bench::percentile(times, 0.95), times.size());

  // Memory: the listing freshly opened, then 1,000 cards loaded and every one
  // of them shown once (scrolling through them decodes each cover).
  QElapsedTimer clock;
  clock.start();
  QObject* listing = listingOf(window.call("push", language.id, language.abr));
  window.untilPainted(clock, [&] { return !listing->property("loading").toBool(); });
  settle(1000);
  const long opened = residentKiB();
  long peak = opened;
  for (int press = 1; itemCount(listing) < 1000 && press <= 60; ++press) {
    QMetaObject::invokeMethod(listing, "more");
    settle(5);
  }
  const int loaded = itemCount(listing);
  int covers = 0;
  for (int index = 0; index < loaded; ++index) {
    window.call("showIndex", QVariant::fromValue(listing), index);
    waitFor([&] { return window.call("cardBuilt", QVariant::fromValue(listing), index).toBool(); }, 5000);
    // Rows with a stored cover show it once it is decoded.
    waitFor([&] { return window.call("coverShown", QVariant::fromValue(listing), index).toBool(); }, 300);
    if (window.call("coverShown", QVariant::fromValue(listing), index).toBool()) ++covers;
    peak = std::max(peak, residentKiB());
  }
  settle(1000);
  peak = std::max(peak, residentKiB());
  std::printf("memory: listing opened %.1f MB; with %d cards loaded and each shown (%d of them "
              "with a 1200x1800 cover), peak %.1f MB (+%.1f MB)\n",
              opened / 1024.0, loaded, covers, peak / 1024.0, (peak - opened) / 1024.0);
  window.call("popAll");
  return 0;
}

int runDownload(Window& window, const QString& serverBase) {
  vexalo::Config::setServerBase(serverBase.toStdString());
  auto& engine = vexalo::EngineBridge::instance();
  engine.setLoopWait(std::chrono::milliseconds(500));
  bool started = false;
  QObject::connect(&engine, &vexalo::EngineBridge::startupFinished, [&] { started = true; });
  engine.startupSync();
  if (!waitFor([&] { return started; }, 60000)) fail(QStringLiteral("the startup did not finish"));
  vexalo::Rows english =
      vexalo::API::shared().query("SELECT id FROM languages WHERE abr == 'en' LIMIT 1");
  if (english.empty()) fail(QStringLiteral("the server lists no \"en\""));
  const qlonglong languageId = english[0]["id"].asInt();
  vexalo::API::insertSyncOperation(vexalo::API::shared(), "en", languageId, true);
  engine.schedule();

  auto stored = [&]() -> long long {
    return vexalo::API::shared().query("SELECT COUNT(*) AS n FROM contents")[0]["n"].asInt();
  };
  if (!waitFor([&]() -> bool { return stored() >= 200; }, 60000)) fail(QStringLiteral("the download did not start"));

  // The user pages the listing while the engine stores the rest: open it,
  // press "More" and look at the new cards, search, and close it again.
  auto page = [&](int seconds) {
    double longestMoreCall = 0;
    window.resetGaps();
    QElapsedTimer clock;
    clock.start();
    int listings = 0, presses = 0;
    while (clock.elapsed() < seconds * 1000) {
      window.setPhase("opening a listing");
      QObject* listing = listingOf(window.call("push", languageId, QStringLiteral("en")));
      ++listings;
      waitFor([&] { return !listing->property("loading").toBool(); }, 5000);
      settle(400);
      window.setPhase("paging");
      for (int press = 0; press < 15 && !listing->property("lastPage").toBool(); ++press) {
        QElapsedTimer call;
        call.start();
        QMetaObject::invokeMethod(listing, "more");
        longestMoreCall = std::max(longestMoreCall, call.nsecsElapsed() / 1e6);
        window.call("showEnd", QVariant::fromValue(listing));
        ++presses;
        settle(60);
      }
      window.setPhase("searching");
      window.call("type", QVariant::fromValue(listing), QStringLiteral("a"));
      settle(60);
      window.setPhase("closing the listing");
      window.call("popAll");
      settle(60);
    }
    std::printf("  %d listings opened, %d \"More\" presses; %lld frames, longest gap between two "
                "frames %.1f ms\n  longest gap while %s\n",
                listings, presses, static_cast<long long>(window.frames()), window.longestGapMs(),
                window.phaseGaps().c_str());
    std::printf("  longest \"More\" call (the page's query and its new rows) %.1f ms\n", longestMoreCall);
    std::printf("  longest hold of the UI thread while %s\n", window.phaseStalls().c_str());
  };
  // The first listing of the process loads and compiles its components; the
  // paging after the download finds them loaded, so this one does too.
  QObject* warmUp = listingOf(window.call("push", languageId, QStringLiteral("en")));
  waitFor([&] { return !warmUp->property("loading").toBool(); }, 5000);
  settle(400);
  window.call("popAll");
  settle(200);
  const long long startStored = stored();
  std::printf("download: paging for 20 s while the engine stores contents\n");
  page(20);
  std::printf("  %lld contents stored meanwhile\n", stored() - startStored);
  // The same paging once the download is over, on the same store.
  // A far server's download takes minutes.
  if (!waitFor([&]() -> bool { return stored() >= 20000; }, 3600 * 1000))
    fail(QStringLiteral("the download did not finish"));
  settle(3000);
  std::printf("after the download: the same paging for 20 s\n");
  page(20);
  engine.shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3 || (args[1] != QLatin1String("store") && args[1] != QLatin1String("download")))
    fail(QStringLiteral("usage: listing_bench store <data-dir> [runs] | download <server-base> <work-dir>"));

  QTemporaryDir preferences;
  QTemporaryDir temporaryWork;
  const QString work = args[1] == QLatin1String("download") && args.size() > 3 ? args[3] : temporaryWork.path();
  QDir().mkpath(work);
  QDir::setCurrent(work);
  vexalo::fonts::registerApplicationFonts();
  QQuickStyle::setStyle(QStringLiteral("Universal"));
  vexalo::settingsController().loadSettings(std::make_unique<QSettings>(
      preferences.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat));
  vexalo::settingsController().updateLocale(QStringLiteral("en"));

  QQmlApplicationEngine engine;
  Window window(loadHost(engine, sectionStackHost(kListingParts.c_str())));
  settle(500);
  if (args[1] == QLatin1String("store")) return runStore(window, args[2], args.size() > 3 ? args[3].toInt() : 5);
  return runDownload(window, args[2]);
}
