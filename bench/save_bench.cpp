// SPDX-License-Identifier: GPL-3.0-or-later
// Save-as of a large attachment in a real window: the copy's time beside the
// system's cp of the same file, and the longest gap between two frames of a
// window that animates all the while (the UI must not wait on the disk).
//   save_bench <working folder> <size in MiB> <rounds>
#include <QtQml/qqmlextensionplugin.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bridges/attachment_saver.h"
#include "window_bench_support.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {

bool makeSource(const QString& path, qint64 mebibytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (file.exists() && file.size() == mebibytes << 20) return true;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray block(1 << 20, '\0');
  for (int i = 0; i < block.size(); ++i) block[i] = char(i * 7);
  for (qint64 i = 0; i < mebibytes; ++i) {
    block[0] = char(i);
    if (file.write(block) != block.size()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: save_bench <working folder> <size MiB> <rounds>\n");
    return 2;
  }
  const QString work = QString::fromLocal8Bit(argv[1]);
  const qint64 mebibytes = QByteArray(argv[2]).toLongLong();
  const int rounds = QByteArray(argv[3]).toInt();
  QDir().mkpath(work);
  QDir::setCurrent(work);
  const QString stored = QStringLiteral("/storage/contents/1/large.bin");
  const QString source = QDir(work).filePath(stored.mid(1));
  if (!makeSource(source, mebibytes)) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(source));
    return 1;
  }
  const QString destination = QDir(work).filePath(QStringLiteral("saved/large.bin"));
  QDir().mkpath(QFileInfo(destination).path());

  // The program's window would show the copy's progress in an info bar.
  vexalo::bench::SpinningWindow window;

  vexalo::AttachmentSaver saver;
  std::vector<double> saverTimes, cpTimes;
  for (int round = 0; round < rounds; ++round) {
    QFile::remove(destination);
    QElapsedTimer clock;
    clock.start();
    QProcess cp;
    cp.start(QStringLiteral("cp"), {source, destination});
    cp.waitForFinished(-1);
    cpTimes.push_back(clock.elapsed() / 1000.0);
    QFile::remove(destination);

    bool finished = false, succeeded = false;
    window.setMeasuring(true);
    clock.restart();
    vexalo::SaveJob* job = saver.copy(stored, destination);
    QObject::connect(job, &vexalo::SaveJob::finished, [&](bool ok) {
      finished = true;
      succeeded = ok;
    });
    while (!finished) app.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    saverTimes.push_back(clock.elapsed() / 1000.0);
    window.setMeasuring(false);
    if (!succeeded || QFileInfo(destination).size() != mebibytes << 20) {
      std::fprintf(stderr, "the copy failed\n");
      return 1;
    }
    std::printf("round %d: save-as %.3f s, cp %.3f s, ratio %.2f\n", round + 1, saverTimes.back(),
                cpTimes.back(), saverTimes.back() / cpTimes.back());
  }
  std::printf("median: save-as %.3f s, cp %.3f s, ratio %.2f; longest gap between frames during "
              "the copies: %lld ms\n",
              vexalo::bench::median(saverTimes), vexalo::bench::median(cpTimes),
              vexalo::bench::median(saverTimes) / vexalo::bench::median(cpTimes),
              window.longestGapMs());
  QFile::remove(destination);
  return 0;
}
