// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>
#include <memory>

namespace vexalo {

// One copy of a stored file to a place the user chose. It reports its
// progress while a worker thread copies, then `finished` once; the saver
// deletes it soon after, so keep it only for as long as it runs.
class SaveJob : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Started by AttachmentSaver.copy")
  Q_PROPERTY(qlonglong copied READ copied NOTIFY progressChanged)
  Q_PROPERTY(qlonglong total READ total NOTIFY progressChanged)
  // Milliseconds since the copy started.
  Q_PROPERTY(qlonglong elapsed READ elapsed NOTIFY progressChanged)
  Q_PROPERTY(bool running READ running NOTIFY finished)
  Q_PROPERTY(bool succeeded READ succeeded NOTIFY finished)
  // Why it failed: "missing" (no stored file), "cancelled" (the program
  // quit), "failed" (reading or writing went wrong); empty on success.
  Q_PROPERTY(QString errorKind READ errorKind NOTIFY finished)
  // The system's words for a failure, shown beside our own.
  Q_PROPERTY(QString error READ error NOTIFY finished)

 public:
  explicit SaveJob(QObject* parent);

  qlonglong copied() const { return copied_; }
  qlonglong total() const { return total_; }
  qlonglong elapsed() const { return clock_.elapsed(); }
  bool running() const { return running_; }
  bool succeeded() const { return succeeded_; }
  const QString& errorKind() const { return errorKind_; }
  const QString& error() const { return error_; }

  void setProgress(qlonglong copied, qlonglong total);
  void finish(const QString& errorKind, const QString& error);

 signals:
  void progressChanged();
  void finished(bool succeeded);

 private:
  qlonglong copied_ = 0;
  qlonglong total_ = 0;
  bool running_ = true;
  bool succeeded_ = false;
  QString errorKind_;
  QString error_;
  QElapsedTimer clock_;
};

// Save-as of attachments: the native save dialog, then the copy on a worker
// thread into a temporary file beside the destination, renamed into place
// only when complete. The UI thread never waits on the disk.
class AttachmentSaver : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // Asks where to save; "" when the user cancels. Given the dialog's title
  // and the suggested path.
  using Dialog = std::function<QString(const QString& title, const QString& suggestedPath)>;

  explicit AttachmentSaver(QObject* parent = nullptr);
  ~AttachmentSaver() override;

  // The native save dialog with the title "Please select an output file",
  // `fileName` suggested in the user's downloads folder, any file type, and
  // the dialog's own question before an existing file is replaced. The path
  // chosen, or "" when the user cancels.
  Q_INVOKABLE QString chooseDestination(const QString& fileName) const;
  // Starts copying the stored file `storedPath` to `destination`, replacing
  // what is there. The job reports a missing stored file as a failure too.
  Q_INVOKABLE vexalo::SaveJob* copy(const QString& storedPath, const QString& destination);
  // Opens the file manager at a saved copy, the file selected.
  Q_INVOKABLE void showInFolder(const QString& savedPath) const;

  // Tests answer the dialog instead of a person; an empty function restores
  // the native dialog.
  static void setDialog(Dialog dialog);

 private:
  // Set when the program quits: running copies stop and clean up.
  std::shared_ptr<std::atomic_bool> stopping_;
};

}  // namespace vexalo
