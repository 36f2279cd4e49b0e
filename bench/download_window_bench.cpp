// A download in a real window: the engine bridge downloads one language from
// a content server while a window animates, as the program's window does
// with the download's progress on it. Measures the longest gap between two
// frames, the time and the engine's pace.
//   download_window_bench SERVER_BASE <working folder>
#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>

#include "bridges/engine_bridge.h"
#include "constants/config.h"
#include "database/database.h"
#include "database/db_api.h"
#include "window_bench_support.h"

// A statically linked QML module is not found at run time unless its plugin is imported in the
// executable.
Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace fs = std::filesystem;
using namespace vexalo;

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: download_window_bench SERVER_BASE <working folder>\n");
    return 2;
  }
  Config::setServerBase(argv[1]);
  // Made absolute before the current directory changes below, so that a relative argument keeps
  // naming the same folder. Whatever it holds is deleted here, and the folder goes again at the
  // end.
  const fs::path work = fs::absolute(argv[2]);
  fs::remove_all(work);
  fs::create_directories(work);
  QDir::setCurrent(QString::fromStdString(work.string()));

  bench::SpinningWindow window;
  EngineBridge& bridge = EngineBridge::instance();
  bridge.setLoopWait(std::chrono::milliseconds(200));
  // -1 stands for "no state reported yet"; the wait below ends on the first state of 0 or more.
  int startup = -1;
  bool completed = false;
  qint64 contents = 0, progressReports = 0;
  // Connected before startupSync(), so that no report can come before its handler is there.
  QObject::connect(&bridge, &EngineBridge::startupFinished, [&](int state) { startup = state; });
  QObject::connect(&bridge, &EngineBridge::progressChanged, [&] { ++progressReports; });
  QObject::connect(&bridge, &EngineBridge::downloadCompleted, [&](qlonglong, bool, qlonglong count) {
    completed = true;
    contents = count;
  });
  bridge.startupSync();
  if (!bench::waitFor([&] { return startup >= 0; }, 60000) || startup == EngineBridge::Error)
    bench::fail("the startup failed");
  {
    // Opened only after the startup, whose database must already list the languages. The block
    // closes this connection before the measured part begins.
    Database db = Database::openExisting((work / "vexalo_desktop.db").string());
    const Rows english = db.query("SELECT id FROM languages WHERE abr == 'en' LIMIT 1");
    if (english.empty()) bench::fail("the server lists no language \"en\"");
    API::insertSyncOperation(db, "en", english[0]["id"].asInt(), true);
  }
  // Measuring starts here, so the startup's frames stay out of the longest gap.
  window.setMeasuring(true);
  QElapsedTimer clock;
  clock.start();
  // The loop below has no time limit: only downloadCompleted ends it.
  bridge.schedule();
  while (!completed) app.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  // Read before the shutdown, which is thus not timed: 20000 contents in 40000 ms give 40.0 s and
  // 500 contents/s.
  const double seconds = clock.elapsed() / 1000.0;
  window.setMeasuring(false);
  bridge.shutdown();
  std::printf("downloaded %lld contents in %.1f s (%.0f contents/s); %lld frames, longest gap "
              "between two frames %lld ms; %lld progress reports\n",
              static_cast<long long>(contents), seconds, contents / seconds,
              static_cast<long long>(window.frames()), window.longestGapMs(),
              static_cast<long long>(progressReports));
  fs::remove_all(work);
  return 0;
}
