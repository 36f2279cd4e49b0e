// SPDX-License-Identifier: GPL-3.0-or-later
// Times the PDF page on a 1,000-page document in a real window:
//   open:  from creating the page to the frame that shows page 1 drawn;
//   jump:  from asking for page 900 to the frame that shows it drawn.
// Each run opens its own copy of the document, so nothing drawn by an earlier
// run is served again. Prints every run, then the median and the worst, in
// milliseconds.
//
// Then a large-format page (14400 x 14400 points, a map): opened, zoomed in
// step by step to the largest zoom, each step waited for until drawn, then
// zoomed once more and left while it draws. Prints the time of each step,
// the longest gap between frames while it zooms (the window asked for a frame
// all along), and the peak resident memory of the whole visit above the
// memory with the 1,000-page document open.
// Run through bench/run_pdf_bench (under xvfb-run).
//
//   pdf_bench [runs] [document.pdf]   (default: the generated 1,000 pages)

#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "generated_pdfs.h"
#include "process_memory.h"
#include "settings/settings_controller.h"
#include "theme/fonts.h"
#include "window_bench_support.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {

using vexalo::bench::median;

constexpr int kJumpPage = 900;
constexpr int kReadyStatus = 1;  // QQuickImageBase::Ready

// The item a page is drawn in (zero-based index), when the view has made it.
QQuickItem* pageImage(QQuickItem* item, int index) {
  for (QQuickItem* child : item->childItems()) {
    if (child->objectName() == QLatin1String("pageDrawing") &&
        child->property("page").toInt() == index)
      return child;
    if (QQuickItem* found = pageImage(child, index)) return found;
  }
  return nullptr;
}

bool pageDrawn(QQuickItem* page, int index) {
  QQuickItem* image = pageImage(page, index);
  return image && image->property("status").toInt() == kReadyStatus && image->isVisible();
}

// Waits for the first frame swapped after `ready` holds at the start of a
// frame, and returns the time it was swapped, or -1 after `timeoutMs`.
// frameSwapped may come from the render thread, so it only stores a time.
qint64 timeToDrawn(QQuickWindow& window, const QElapsedTimer& clock,
                   const std::function<bool()>& ready, int timeoutMs) {
  std::atomic<bool> armed{false};
  std::atomic<qint64> swapped{-1};
  auto check = QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] {
    if (!armed && ready()) armed = true;
  });
  auto swap = QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&] {
        if (armed && swapped < 0) swapped = clock.elapsed();
      },
      Qt::DirectConnection);
  QElapsedTimer limit;
  limit.start();
  while (swapped < 0 && limit.elapsed() < timeoutMs) {
    window.update();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QObject::disconnect(check);
  QObject::disconnect(swap);
  return swapped;
}

void idleFor(int ms) {
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void report(const char* what, const std::vector<double>& values, double goal) {
  const double worst = *std::max_element(values.begin(), values.end());
  const double middle = median(values);
  std::printf("%-6s median %7.1f ms  max %7.1f ms  (goal <= %.0f ms: %s)\n", what, middle, worst,
              goal, middle <= goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
  const QString source =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VEXALO_PDF_BENCH_DOCUMENT);

  vexalo::fonts::registerApplicationFonts();
  QQuickStyle::setStyle(QStringLiteral("Universal"));
  QTemporaryDir preferences;
  vexalo::settingsController().loadSettings(std::make_unique<QSettings>(
      preferences.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat));

  // The page reads attachments from the storage folder of the working directory.
  QTemporaryDir working;
  QDir::setCurrent(working.path());
  QDir().mkpath(QStringLiteral("storage/contents/1"));
  for (int run = 0; run < runs; ++run) {
    if (!QFile::copy(source, QStringLiteral("storage/contents/1/book-%1.pdf").arg(run))) {
      std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
      return 1;
    }
  }

  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData("import Vexalo\nPdfViewerPage {}", QUrl());
  if (component.isError()) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return 1;
  }

  // The size a 1280 x 800 window leaves a page beside the open navigation pane.
  QQuickWindow window;
  window.resize(960, 752);
  window.show();
  QElapsedTimer settle;
  settle.start();
  while (!window.isExposed() && settle.elapsed() < 5000) QCoreApplication::processEvents();

  std::vector<double> opens;
  std::vector<double> jumps;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("filePath"), QStringLiteral("/storage/contents/1/book-%1.pdf").arg(run)}})));
    if (!page) {
      std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
      return 1;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());

    const qint64 opened = timeToDrawn(window, clock, [&] { return pageDrawn(page.get(), 0); }, 10000);
    if (opened < 0) {
      std::fprintf(stderr, "run %d: page 1 was never drawn\n", run + 1);
      return 1;
    }
    if (page->property("pageCount").toInt() != 1000)
      std::fprintf(stderr, "run %d: %d pages, expected 1000\n", run + 1,
                   page->property("pageCount").toInt());

    // Let the pages after the first finish drawing, as a reader would.
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    clock.restart();
    QMetaObject::invokeMethod(page.get(), "goToPage", Q_ARG(QVariant, QVariant(kJumpPage)));
    const qint64 jumped = timeToDrawn(
        window, clock, [&] { return pageDrawn(page.get(), kJumpPage - 1); }, 10000);
    if (jumped < 0) {
      std::fprintf(stderr, "run %d: page %d was never drawn\n", run + 1, kJumpPage);
      return 1;
    }
    std::printf("run %d: first page %5lld ms, jump to page %d %5lld ms\n", run + 1,
                static_cast<long long>(opened), kJumpPage, static_cast<long long>(jumped));
    std::fflush(stdout);
    opens.push_back(opened);
    jumps.push_back(jumped);

    page.reset();
    QCoreApplication::processEvents();
  }
  report("open", opens, 300);
  report("jump", jumps, 100);

  // --- The large-format page ---------------------------------------------
  if (!QFile::copy(source, QStringLiteral("storage/contents/1/book.pdf"))) return 1;
  QFile map(QStringLiteral("storage/contents/1/map.pdf"));
  if (!map.open(QIODevice::WriteOnly) || map.write(vexalo::testing::largeFormatPdf()) < 0) return 1;
  map.close();
  const auto openPage = [&](const QString& path) {
    auto* page = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("filePath"), path}}));
    if (!page) vexalo::bench::fail(component.errorString());
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    return std::unique_ptr<QQuickItem>(page);
  };

  // The viewer's memory on a normal document.
  auto book = openPage(QStringLiteral("/storage/contents/1/book.pdf"));
  if (!vexalo::bench::waitFor([&] { return pageDrawn(book.get(), 0); }, 10000))
    vexalo::bench::fail(QStringLiteral("the book was never drawn"));
  idleFor(1000);
  const double normal = vexalo::testing::residentMegabytes();
  book.reset();
  idleFor(500);

  if (!vexalo::testing::resetPeakResident())
    std::fprintf(stderr, "cannot reset the peak memory: the peak covers the whole run\n");
  // Every frame swapped while zooming, from the render thread.
  std::mutex swapsMutex;
  std::vector<qint64> swaps;
  bool recording = false;
  QElapsedTimer frameClock;
  frameClock.start();
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&] {
        std::lock_guard lock(swapsMutex);
        if (recording) swaps.push_back(frameClock.elapsed());
      },
      Qt::DirectConnection);

  auto large = openPage(QStringLiteral("/storage/contents/1/map.pdf"));
  if (!vexalo::bench::waitFor([&] { return pageDrawn(large.get(), 0); }, 10000))
    vexalo::bench::fail(QStringLiteral("the map was never drawn"));
  idleFor(300);
  const double largest = large->property("maximumZoom").toDouble();
  std::printf("large-format page: opened at %.0f %%, largest zoom %.0f %%\n",
              large->property("zoom").toDouble() * 100, largest * 100);
  {
    std::lock_guard lock(swapsMutex);
    recording = true;
  }
  // Frames asked for all along, so that a gap is the window stalling.
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, &window, [&] { window.update(); });
  ticker.start(5);
  const auto longestGapSoFar = [&] {
    std::lock_guard lock(swapsMutex);
    double longest = 0;
    for (std::size_t i = 1; i < swaps.size(); ++i)
      longest = std::max<double>(longest, swaps[i] - swaps[i - 1]);
    swaps.clear();
    return longest;
  };
  // The same frames with nothing happening, for comparison: the machine's
  // own jitter.
  idleFor(2000);
  const double idleGap = longestGapSoFar();
  std::vector<double> steps;
  while (large->property("zoom").toDouble() < largest - 0.001) {
    QElapsedTimer step;
    step.start();
    QMetaObject::invokeMethod(large.get(), "zoomIn");
    const double zoom = large->property("zoom").toDouble();
    // Drawn at the new zoom: the whole page, or its overview and the sharp
    // part in sight.
    const bool drawn = vexalo::bench::waitFor(
        [&] {
          QQuickItem* drawing = pageImage(large.get(), 0);
          if (!drawing || drawing->property("status").toInt() != kReadyStatus) return false;
          const qint64 pixels = drawing->property("pixelsHeld").toLongLong();
          return drawing->property("sharpPartShown").toBool() ||
                 pixels == qint64(std::ceil(drawing->width())) * qint64(std::ceil(drawing->height()));
        },
        20000);
    steps.push_back(step.elapsed());
    std::printf("  zoom %4.0f %%: drawn in %6.1f ms%s\n", zoom * 100, steps.back(),
                drawn ? "" : " (NOT DRAWN)");
    if (!drawn) {
      QQuickItem* drawing = pageImage(large.get(), 0);
      if (drawing)
        std::printf("    status %d, %lld pixels held, %.1f x %.1f\n", drawing->property("status").toInt(),
                    drawing->property("pixelsHeld").toLongLong(), drawing->width(), drawing->height());
    }
  }
  // Once more, and away while it draws.
  QMetaObject::invokeMethod(large.get(), "zoomOut");
  QMetaObject::invokeMethod(large.get(), "zoomIn");
  idleFor(30);
  large.reset();
  idleFor(1500);
  ticker.stop();
  const double longestGap = longestGapSoFar();
  const double peak = vexalo::testing::peakResidentMegabytes();
  std::printf("large-format page: %zu zoom steps, median %.1f ms, worst %.1f ms\n", steps.size(),
              median(steps), *std::max_element(steps.begin(), steps.end()));
  std::printf("longest frame gap while zooming: %.0f ms (goal <= 50 ms: %s); idle: %.0f ms\n",
              longestGap, longestGap <= 50 ? "met" : "MISSED", idleGap);
  std::printf("peak memory: %.0f MB, %.0f MB above the %.0f MB with a normal document open "
              "(goal < 300 MB: %s)\n",
              peak, peak - normal, normal, peak - normal < 300 ? "met" : "MISSED");
  return 0;
}
