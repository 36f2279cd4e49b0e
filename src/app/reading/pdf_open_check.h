// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace vexalo {

// Whether a PDF file may be handed to the viewer: the file is first opened by
// a short-lived helper process (vexalo-pdf-check, installed with the program)
// bounded in memory and processor time and ended after kTimeLimitMs. PDFium
// loads a document under one lock for the whole process, so a file that keeps
// its loader busy (a page tree that holds itself) would freeze the window;
// here only the helper is stuck. Only a file the helper opened is handed on;
// one it could not open, or that outlasted the time limit, is damaged.
// Outcomes without a password are kept per file for the program's run, as
// long as the file's size and time of change stay the same.
//   PdfOpenCheck { source: StoredFiles.attachmentUrl(path) }
class PdfOpenCheck : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(Outcome outcome READ outcome NOTIFY outcomeChanged)
  // Why a damaged file did not open, in words for the log.
  Q_PROPERTY(QString failure READ failure NOTIFY outcomeChanged)
  // The password an Opened outcome was reached with ("" for none).
  Q_PROPERTY(QString password READ password NOTIFY outcomeChanged)
  // Whether the outcome was the one kept from an earlier check of the same
  // file, unchanged since.
  Q_PROPERTY(bool fromCache READ fromCache NOTIFY outcomeChanged)

 public:
  enum Outcome { None, Checking, Opened, NeedsPassword, Damaged };
  Q_ENUM(Outcome)

  static constexpr int kTimeLimitMs = 5000;

  explicit PdfOpenCheck(QObject* parent = nullptr);
  ~PdfOpenCheck() override;

  QUrl source() const { return source_; }
  void setSource(const QUrl& source);
  Outcome outcome() const { return outcome_; }
  QString failure() const { return failure_; }
  QString password() const { return password_; }
  bool fromCache() const { return fromCache_; }

  // Checks the file again with a password: Opened when it is the right one,
  // NeedsPassword again when not.
  Q_INVOKABLE void tryPassword(const QString& password);

  // The helper's file. By default it lies beside the program, or in the
  // program's folder of helpers once installed; tests name their build's.
  static void setHelperPath(const QString& path);
  static QString helperPath();

 signals:
  void sourceChanged();
  void outcomeChanged();

 private:
  void start(const QString& password);
  void stop();
  // `keep`: false for a failure of the helper rather than of the file.
  void finish(Outcome outcome, const QString& failure, bool keep = true);
  void takeAnswer(int exitCode, QProcess::ExitStatus status);

  QUrl source_;
  Outcome outcome_ = None;
  QString failure_;
  QString password_;
  QString tried_;
  bool fromCache_ = false;
  QPointer<QProcess> process_;
  QTimer timeLimit_;
};

}  // namespace vexalo
