// SPDX-License-Identifier: GPL-3.0-or-later
// A library shared from a copy of the program with its window open: the
// share (vexalo::LibraryShare) serves the library of a working folder on
// threads of its own while the UI thread pages that library's listing, and
// the longest gap between two frames is measured, first with nobody
// downloading, then while other copies download from it. Run through
// bench/run_share_room_bench, which starts the copies that download.
//
//   share_room_bench <library-dir> <port> <control-dir> [idle-seconds]
//     pages the listing for idle-seconds (default 20) with the share running
//     and nobody downloading, then creates <control-dir>/serving and pages on
//     until <control-dir>/done exists; prints the figures of each part.
#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "database/db_api.h"
#include "platform/background_priority.h"
#include "settings/settings_controller.h"
#include "share/library_share.h"
#include "theme/fonts.h"
#include "window_bench_support.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {

using vexalo::bench::fail;
using vexalo::bench::loadHost;
using vexalo::bench::sectionStackHost;
using vexalo::bench::waitFor;


// The longest gap between two frames on screen, and the longest time the UI
// thread was held (a 2 ms timer's lateness: the frames themselves are drawn
// by the render thread, which can hide a busy UI thread).
class FrameWatch {
 public:
  explicit FrameWatch(QQuickWindow* window) {
    QObject::connect(window, &QQuickWindow::frameSwapped, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (lastSwap_ >= 0) longestGapNs_ = std::max(longestGapNs_, now - lastSwap_);
      lastSwap_ = now;
      ++frames_;
    });
    ticker_.setInterval(2);
    ticker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (lastTick_ >= 0) longestHoldNs_ = std::max(longestHoldNs_, now - lastTick_);
      lastTick_ = now;
    });
    clock_.start();
    ticker_.start();
  }

  void reset() {
    lastSwap_ = lastTick_ = -1;
    longestGapNs_ = longestHoldNs_ = frames_ = 0;
  }
  double longestGapMs() const { return longestGapNs_ / 1e6; }
  double longestHoldMs() const { return longestHoldNs_ / 1e6; }
  qint64 frames() const { return frames_; }

 private:
  QElapsedTimer clock_;
  QTimer ticker_;
  qint64 lastSwap_ = -1, lastTick_ = -1;
  qint64 longestGapNs_ = 0, longestHoldNs_ = 0, frames_ = 0;
};

void settle(int ms) {
  waitFor([] { return false; }, ms);
}

QVariant call(QObject* host, const char* method, const QVariant& a = {}, const QVariant& b = {}) {
  QVariant result;
  if (!a.isValid())
    QMetaObject::invokeMethod(host, method, Q_RETURN_ARG(QVariant, result));
  else if (!b.isValid())
    QMetaObject::invokeMethod(host, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
  else
    QMetaObject::invokeMethod(host, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a),
                              Q_ARG(QVariant, b));
  return result;
}

struct Paging {
  int listings = 0;
  int presses = 0;
  double seconds = 0;
};

// What a reader does with the listing: open it, press "More" to its end (at
// most 15 times) looking at the new cards, type a letter, close it; over and
// over while `more()` holds.
Paging page(QObject* host, qlonglong languageId, const std::function<bool()>& more) {
  Paging done;
  QElapsedTimer clock;
  clock.start();
  while (more()) {
    auto* listing = call(host, "push", languageId, QStringLiteral("en")).value<QObject*>();
    if (!listing) fail(QStringLiteral("no listing was pushed"));
    ++done.listings;
    waitFor([&] { return !listing->property("loading").toBool(); }, 5000);
    settle(400);
    for (int press = 0; press < 15 && !listing->property("lastPage").toBool(); ++press) {
      QMetaObject::invokeMethod(listing, "more");
      call(host, "showEnd", QVariant::fromValue(listing));
      ++done.presses;
      settle(60);
    }
    call(host, "type", QVariant::fromValue(listing), QStringLiteral("a"));
    settle(60);
    call(host, "popAll");
    settle(60);
  }
  done.seconds = clock.elapsed() / 1000.0;
  return done;
}

void report(const char* what, const Paging& paging, const FrameWatch& watch) {
  std::printf("%s: longest_frame_gap_ms=%.1f longest_ui_hold_ms=%.1f frames=%lld seconds=%.1f "
              "listings=%d more_presses=%d\n",
              what, watch.longestGapMs(), watch.longestHoldMs(),
              static_cast<long long>(watch.frames()), paging.seconds, paging.listings,
              paging.presses);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4)
    fail(QStringLiteral("usage: share_room_bench <library-dir> <port> <control-dir> [idle-seconds]"));
  const QString library = QDir(args[1]).absolutePath();
  const int port = args[2].toInt();
  const QDir control(QDir(args[3]).absolutePath());
  const int idleSeconds = args.size() > 4 ? args[4].toInt() : 20;

  // The window reads the same library that the share serves, as the
  // program does: its database and storage folder in the working directory.
  QTemporaryDir preferences;
  if (!QDir::setCurrent(library)) fail(QStringLiteral("no folder ") + library);
  vexalo::fonts::registerApplicationFonts();
  QQuickStyle::setStyle(QStringLiteral("Universal"));
  vexalo::settingsController().loadSettings(std::make_unique<QSettings>(
      preferences.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat));
  vexalo::settingsController().updateLocale(QStringLiteral("en"));
  if (!vexalo::API::initialize()) fail(QStringLiteral("no library database in ") + library);
  const vexalo::Rows english =
      vexalo::API::shared().query("SELECT id FROM languages WHERE abr == 'en' LIMIT 1");
  if (english.empty()) fail(QStringLiteral("the library holds no \"en\""));
  const qlonglong languageId = english[0]["id"].asInt();

  QQmlApplicationEngine engine;
  QObject* host = loadHost(engine, sectionStackHost(vexalo::bench::kListingStackParts));
  FrameWatch watch(qobject_cast<QQuickWindow*>(host));
  settle(500);

  // The same share as the program's: every interface, the default limits,
  // serving threads below the window's.
  vexalo::LibraryShare::Options options{library.toStdString(), port};
  options.servingThreadStarted = vexalo::lowerCurrentThreadPriority;
  vexalo::LibraryShare share(std::move(options));
  try {
    share.start();
  } catch (const std::runtime_error& e) {
    fail(QStringLiteral("the library cannot be shared: ") + QString::fromUtf8(e.what()));
  }

  // The first listing of the process loads and compiles its components.
  int warmUps = 0;
  page(host, languageId, [&] { return warmUps++ < 1; });
  settle(300);

  watch.reset();
  QElapsedTimer idle;
  idle.start();
  const Paging quiet = page(host, languageId, [&] { return idle.elapsed() < idleSeconds * 1000; });
  report("nobody downloading", quiet, watch);

  QFile serving(control.filePath(QStringLiteral("serving")));
  if (!serving.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot write ") + serving.fileName());
  serving.close();
  watch.reset();
  const QString done = control.filePath(QStringLiteral("done"));
  const Paging busy = page(host, languageId, [&] { return !QFile::exists(done); });
  report("while serving", busy, watch);
  share.stop();
  return 0;
}
