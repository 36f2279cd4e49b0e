// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf_open_check.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace vexalo {

namespace {

QString& chosenHelperPath() {
  static QString path;
  return path;
}

// What the helper said of a file as it was then.
struct KeptOutcome {
  qint64 size = -1;
  QDateTime modified;
  PdfOpenCheck::Outcome outcome = PdfOpenCheck::None;
  QString failure;
};

// By file path; touched on the UI thread only.
QHash<QString, KeptOutcome>& keptOutcomes() {
  static QHash<QString, KeptOutcome> kept;
  return kept;
}

#ifdef Q_OS_WIN
const QString kHelperName = QStringLiteral("vexalo-pdf-check.exe");
#else
const QString kHelperName = QStringLiteral("vexalo-pdf-check");
#endif

}  // namespace

PdfOpenCheck::PdfOpenCheck(QObject* parent) : QObject(parent) {
  timeLimit_.setSingleShot(true);
  timeLimit_.setInterval(kTimeLimitMs);
  connect(&timeLimit_, &QTimer::timeout, this, [this] {
    stop();
    finish(Damaged, QStringLiteral("it did not open within %1 s").arg(kTimeLimitMs / 1000));
  });
}

PdfOpenCheck::~PdfOpenCheck() { stop(); }

void PdfOpenCheck::setHelperPath(const QString& path) { chosenHelperPath() = path; }

QString PdfOpenCheck::helperPath() {
  if (!chosenHelperPath().isEmpty()) return chosenHelperPath();
  const QDir programFolder(QCoreApplication::applicationDirPath());
  // In the build tree the helper is built beside the program; installed, it
  // lies in the folder of helpers that the build names relative to the
  // program's own folder.
  const QString beside = programFolder.filePath(kHelperName);
  if (QFileInfo::exists(beside)) return beside;
  return QDir::cleanPath(programFolder.filePath(QStringLiteral(VEXALO_PDF_CHECK_FOLDER) + QLatin1Char('/') +
                                                kHelperName));
}

void PdfOpenCheck::setSource(const QUrl& source) {
  if (source == source_) return;
  source_ = source;
  emit sourceChanged();
  stop();
  tried_.clear();
  fromCache_ = false;
  if (!source_.isLocalFile()) {
    finish(None, QString());
    return;
  }
  const QFileInfo file(source_.toLocalFile());
  const auto kept = keptOutcomes().constFind(file.absoluteFilePath());
  if (kept != keptOutcomes().constEnd() && kept->size == file.size() &&
      kept->modified == file.lastModified()) {
    fromCache_ = true;
    finish(kept->outcome, kept->failure);
    return;
  }
  start(QString());
}

void PdfOpenCheck::tryPassword(const QString& password) {
  if (!source_.isLocalFile() || password.isEmpty()) return;
  stop();
  start(password);
}

void PdfOpenCheck::start(const QString& password) {
  tried_ = password;
  fromCache_ = false;
  outcome_ = Checking;
  failure_.clear();
  password_.clear();
  emit outcomeChanged();

  const QString helper = helperPath();
  if (!QFileInfo(helper).isExecutable()) {
    finish(Damaged, QStringLiteral("the helper that opens documents first is missing: ") + helper, false);
    return;
  }
  auto* process = new QProcess(this);
  process_ = process;
  process->setProgram(helper);
  process->setArguments({source_.toLocalFile()});
  // Its complaints are of no use to the reader; its answer is on stdout.
  process->setStandardErrorFile(QProcess::nullDevice());
  connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
    if (process != process_) return;
    takeAnswer(exitCode, status);
  });
  connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
    if (process != process_ || error != QProcess::FailedToStart) return;
    stop();
    finish(Damaged, QStringLiteral("the helper that opens documents first cannot start: ") + helperPath(),
           false);
  });
  process->start();
  process->write((password + QLatin1Char('\n')).toUtf8());
  process->closeWriteChannel();
  timeLimit_.start();
}

void PdfOpenCheck::stop() {
  timeLimit_.stop();
  if (QProcess* process = process_) {
    process_ = nullptr;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      // Reaped once it has ended, without waiting here.
      connect(process, &QProcess::finished, process, &QObject::deleteLater);
    } else {
      process->deleteLater();
    }
  }
}

void PdfOpenCheck::takeAnswer(int exitCode, QProcess::ExitStatus status) {
  const QString answer = QString::fromUtf8(process_->readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
  stop();
  if (status != QProcess::NormalExit || exitCode != 0 || answer.isEmpty()) {
    // Ended by its memory or processor bound, or crashed inside PDFium.
    finish(Damaged, QStringLiteral("the helper that opened it ended abnormally"));
    return;
  }
  if (answer.startsWith(QLatin1String("opened ")))
    finish(Opened, QString());
  else if (answer == QLatin1String("password"))
    finish(NeedsPassword, QString());
  else if (answer.startsWith(QLatin1String("damaged ")))
    finish(Damaged, answer.mid(8));
  else
    finish(Damaged, QStringLiteral("the helper that opened it gave no answer"));
}

void PdfOpenCheck::finish(Outcome outcome, const QString& failure, bool keep) {
  timeLimit_.stop();
  const bool checked = outcome_ == Checking;
  outcome_ = outcome;
  failure_ = failure;
  password_ = outcome == Opened ? tried_ : QString();
  // What a file is without a password is worth keeping; whether a password
  // fits is asked anew each time.
  if (keep && checked && tried_.isEmpty() && source_.isLocalFile() && outcome != None) {
    const QFileInfo file(source_.toLocalFile());
    if (file.exists())
      keptOutcomes().insert(file.absoluteFilePath(), {file.size(), file.lastModified(), outcome, failure});
  }
  emit outcomeChanged();
}

}  // namespace vexalo
