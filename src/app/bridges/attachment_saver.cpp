// SPDX-License-Identifier: GPL-3.0-or-later
#include "attachment_saver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QThreadPool>

#include "show_in_folder.h"
#include "utils/file_copy.h"
#include "utils/paths.h"
#include "utils/stored_files.h"

namespace vexalo {

namespace {

AttachmentSaver::Dialog& dialogOverride() {
  static AttachmentSaver::Dialog dialog;
  return dialog;
}

// How often a running copy tells the UI how far it got.
constexpr qint64 kProgressIntervalMs = 100;

}  // namespace

SaveJob::SaveJob(QObject* parent) : QObject(parent) {
  clock_.start();
}

void SaveJob::setProgress(qlonglong copied, qlonglong total) {
  if (!running_) return;
  copied_ = copied;
  total_ = total;
  emit progressChanged();
}

void SaveJob::finish(const QString& errorKind, const QString& error) {
  if (!running_) return;
  running_ = false;
  succeeded_ = errorKind.isEmpty();
  errorKind_ = errorKind;
  error_ = error;
  emit finished(succeeded_);
}

AttachmentSaver::AttachmentSaver(QObject* parent)
    : QObject(parent), stopping_(std::make_shared<std::atomic_bool>(false)) {
  if (auto* app = QCoreApplication::instance()) {
    connect(app, &QCoreApplication::aboutToQuit, this, [stopping = stopping_] { *stopping = true; });
  }
}

AttachmentSaver::~AttachmentSaver() { *stopping_ = true; }

void AttachmentSaver::setDialog(Dialog dialog) { dialogOverride() = std::move(dialog); }

QString AttachmentSaver::chooseDestination(const QString& fileName) const {
  const QString title = QStringLiteral("Please select an output file");
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // A machine without a downloads folder offers the home folder rather
  // than wherever the program happens to run.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  const QString suggested = QDir(folder).filePath(fileName);
  if (dialogOverride()) return dialogOverride()(title, suggested);
  // Without a filter every file type is allowed; the dialog itself asks
  // before it lets the user pick an existing file.
  return QFileDialog::getSaveFileName(nullptr, title, suggested);
}

void AttachmentSaver::showInFolder(const QString& savedPath) const {
  if (!savedPath.isEmpty()) vexalo::showInFolder(savedPath);
}

SaveJob* AttachmentSaver::copy(const QString& storedPath, const QString& destination) {
  // Owned by the saver, so the JavaScript collector cannot take it while the
  // copy runs; it goes once its result has been delivered.
  auto* job = new SaveJob(this);
  connect(job, &SaveJob::finished, job, &QObject::deleteLater, Qt::QueuedConnection);

  const auto source = resolveStoredFile(storedPath.toStdString(), paths::workingDirectory());
  if (!source) {
    QMetaObject::invokeMethod(
        job, [job] { job->finish(QStringLiteral("missing"), QString()); },
        Qt::QueuedConnection);
    return job;
  }

  // The worker reaches the job only through queued calls on the saver, which
  // lives as long as the program, and only while the job still exists.
  QPointer<SaveJob> target(job);
  auto post = [this, target](std::function<void(SaveJob*)> update) {
    QMetaObject::invokeMethod(
        this,
        [target, update = std::move(update)] {
          if (target) update(target.data());
        },
        Qt::QueuedConnection);
  };
  const std::filesystem::path to = destination.toStdString();
  QThreadPool::globalInstance()->start([from = *source, to, post, stopping = stopping_] {
    QElapsedTimer sinceReport;
    sinceReport.start();
    const CopyResult result =
        copyFileReplacing(from, to, [&](std::uint64_t copied, std::uint64_t total) {
          if (*stopping) return false;
          if (sinceReport.elapsed() >= kProgressIntervalMs || copied == total) {
            sinceReport.restart();
            post([copied, total](SaveJob* job) {
              job->setProgress(static_cast<qlonglong>(copied), static_cast<qlonglong>(total));
            });
          }
          return true;
        });
    QString kind;
    switch (result.outcome) {
      case CopyResult::Outcome::Copied: break;
      case CopyResult::Outcome::SourceMissing: kind = QStringLiteral("missing"); break;
      case CopyResult::Outcome::Cancelled: kind = QStringLiteral("cancelled"); break;
      case CopyResult::Outcome::Failed: kind = QStringLiteral("failed"); break;
    }
    const QString error = QString::fromStdString(result.error);
    post([kind, error](SaveJob* job) { job->finish(kind, error); });
  });
  return job;
}

}  // namespace vexalo
