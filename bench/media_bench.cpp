// SPDX-License-Identifier: GPL-3.0-or-later
// The media page, timed in a real window: from pushing the page to a playback
// position above zero, for an MP3 and an MP4 (median of several runs, the
// first, cold one shown apart), and how many frames a 1080p 30 fps video loses
// while it plays in the page, windowed and full screen. Run through
// bench/run_media_bench, which makes the files with ffmpeg.
//
//   media_bench <mp3> <mp4> <1080p mp4> [runs]
#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <vector>

#include "media/mpv_player.h"
#include "settings/settings_controller.h"
#include "theme/fonts.h"
#include "window_bench_support.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {

using vexalo::bench::fail;
using vexalo::bench::loadHost;
using vexalo::bench::median;
using vexalo::bench::sectionStackHost;
using vexalo::bench::waitFor;

// The media page, pushed onto the program's section stack.
const char kMediaParts[] = R"(
    Component {
        id: mediaPage
        VideoPlayer {}
    }
    function push(path) {
        Navigators.pushWidget(key, mediaPage, { filePath: path })
        return stack.currentItem
    }
)";

class Bench {
 public:
  explicit Bench(QObject* host) : host_(host), window_(qobject_cast<QQuickWindow*>(host)) {
    QObject::connect(window_, &QQuickWindow::frameSwapped, [this] {
      const qint64 now = frameClock_.nsecsElapsed();
      if (lastSwap_ >= 0) longestGapNs_ = std::max(longestGapNs_, now - lastSwap_);
      lastSwap_ = now;
      ++swaps_;
    });
    frameClock_.start();
  }

  QObject* push(const QString& storedPath) {
    QVariant page;
    QMetaObject::invokeMethod(host_, "push", Q_RETURN_ARG(QVariant, page),
                              Q_ARG(QVariant, storedPath));
    return page.value<QObject*>();
  }

  static vexalo::MpvPlayer* playerOf(QObject* page) {
    return page ? page->property("player").value<vexalo::MpvPlayer*>() : nullptr;
  }

  void popAll() {
    QMetaObject::invokeMethod(host_, "popAll");
    // Let the popped page and its player go before the next run.
    waitFor([] { return false; }, 300);
  }

  // Milliseconds from the push to a position above zero, and to the first
  // picture drawn (MP4 only; -1 otherwise).
  std::pair<double, double> timeStart(const QString& storedPath, bool video) {
    QElapsedTimer clock;
    clock.start();
    QObject* page = push(storedPath);
    QPointer<vexalo::MpvPlayer> player = playerOf(page);
    if (!player) fail(QStringLiteral("no player on the page for ") + storedPath);
    double picture = -1;
    const bool started = waitFor(
        [&] {
          if (video && picture < 0 && player->renderedFrames() > 0)
            picture = clock.nsecsElapsed() / 1e6;
          return player->position() > 0 && (!video || picture >= 0);
        },
        10000);
    if (!started) fail(QStringLiteral("playback did not start for ") + storedPath);
    // The loop above looks every millisecond, so the figure is within a
    // millisecond of the change.
    const double position = clock.nsecsElapsed() / 1e6;
    popAll();
    return {position, picture};
  }

  void playThrough(const QString& storedPath, bool fullScreen, double fps) {
    QObject* page = push(storedPath);
    QPointer<vexalo::MpvPlayer> player = playerOf(page);
    if (!player) fail(QStringLiteral("no player on the page for ") + storedPath);
    if (fullScreen) {
      QMetaObject::invokeMethod(page, "enterFullScreen");
      // Xvfb has no window manager to honour the full screen request: do
      // what one would, so that the picture is drawn at the screen's size.
      window_->setGeometry(window_->screen()->geometry());
    }
    if (!waitFor([&] { return player->playing(); }, 10000)) fail(QStringLiteral("no playback"));
    const qint64 presentedAtStart = player->presentedFrames();
    swaps_ = 0;
    lastSwap_ = -1;
    longestGapNs_ = 0;
    QElapsedTimer clock;
    clock.start();
    if (!waitFor([&] { return player->ended(); }, 60000)) fail(QStringLiteral("did not end"));
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double total = player->duration() * fps;
    const qint64 drops = player->droppedFrames();
    const qint64 decoderDrops = player->decoderDroppedFrames();
    const QSize box(qRound(player->width()), qRound(player->height()));
    std::printf(
        "1080p30 %-11s box %dx%d: %.0f frames in %.1f s; dropped %lld (output) + %lld (decoder) "
        "= %.2f %%; drawn %lld, shown %lld; window frames %lld, longest gap %.1f ms\n",
        fullScreen ? "full screen" : "windowed", box.width(), box.height(), total, seconds,
        static_cast<long long>(drops), static_cast<long long>(decoderDrops),
        100.0 * static_cast<double>(drops + decoderDrops) / total,
        static_cast<long long>(player->renderedFrames()),
        static_cast<long long>(player->presentedFrames() - presentedAtStart),
        static_cast<long long>(swaps_),
        longestGapNs_ / 1e6);
    std::fflush(stdout);
    if (fullScreen) {
      QMetaObject::invokeMethod(page, "leaveFullScreen");
      window_->resize(1280, 800);
    }
    popAll();
  }

 private:
  QObject* host_;
  QQuickWindow* window_;
  QElapsedTimer frameClock_;
  qint64 lastSwap_ = -1;
  qint64 longestGapNs_ = 0;
  qint64 swaps_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("VEXALO_MPV_OPTIONS")) qputenv("VEXALO_MPV_OPTIONS", "ao=null");
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QStringList args = app.arguments();
  if (args.size() < 4) fail(QStringLiteral("usage: media_bench <mp3> <mp4> <1080p mp4> [runs]"));
  const int runs = args.size() > 4 ? args[4].toInt() : 7;

  QTemporaryDir preferences;
  QTemporaryDir work;
  vexalo::fonts::registerApplicationFonts();
  QQuickStyle::setStyle(QStringLiteral("Universal"));
  vexalo::settingsController().loadSettings(std::make_unique<QSettings>(
      preferences.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat));
  // The page finds attachments in the storage folder of the working directory.
  const QString contents = QDir(work.path()).filePath(QStringLiteral("storage/contents/1"));
  QDir().mkpath(contents);
  const QStringList names = {QStringLiteral("tone.mp3"), QStringLiteral("pattern.mp4"),
                             QStringLiteral("film.mp4")};
  // Copies: a link out of the storage folder counts as no file there.
  for (int i = 0; i < 3; ++i) {
    if (!QFile::copy(args[i + 1], QDir(contents).filePath(names[i])))
      fail(QStringLiteral("cannot copy ") + args[i + 1]);
  }
  QDir::setCurrent(work.path());

  QQmlApplicationEngine engine;
  Bench bench(loadHost(engine, sectionStackHost(kMediaParts)));
  waitFor([] { return false; }, 500);

  for (const auto& [name, video] : {std::pair{QStringLiteral("pattern.mp4"), true},
                                    std::pair{QStringLiteral("tone.mp3"), false}}) {
    std::vector<double> starts;
    std::vector<double> pictures;
    double cold = -1;
    for (int run = 0; run < runs + 1; ++run) {
      const auto [start, picture] = bench.timeStart(QStringLiteral("/storage/contents/1/") + name, video);
      if (run == 0) {
        cold = start;
        continue;
      }
      starts.push_back(start);
      if (video) pictures.push_back(picture);
    }
    std::printf("%s: push to position > 0: median %.1f ms over %d runs (min %.1f, max %.1f; "
                "first run %.1f ms)",
                qPrintable(name), median(starts), runs,
                *std::min_element(starts.begin(), starts.end()),
                *std::max_element(starts.begin(), starts.end()), cold);
    if (video) std::printf("; first picture drawn: median %.1f ms", median(pictures));
    std::printf("\n");
    std::fflush(stdout);
  }

  bench.playThrough(QStringLiteral("/storage/contents/1/film.mp4"), false, 30);
  bench.playThrough(QStringLiteral("/storage/contents/1/film.mp4"), true, 30);
  return 0;
}
