// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace vexalo::testing {

// Files of the tests' working directory as a test needs them (stored
// pictures and attachments, links that leave the storage folder), and the
// answers a person would give the save dialog.
class TestFiles : public QObject {
  Q_OBJECT
  // What the next save dialogs answer, in order ("" = the user cancels);
  // the last answer repeats.
  Q_PROPERTY(QStringList saveAnswers MEMBER saveAnswers_)
  // How often the save dialog was shown, with the file name it suggested.
  Q_PROPERTY(int dialogCount MEMBER dialogCount_)
  Q_PROPERTY(QString lastSuggestedPath MEMBER lastSuggestedPath_)
  Q_PROPERTY(QString lastDialogTitle MEMBER lastDialogTitle_)

 public:
  explicit TestFiles(QObject* parent = nullptr);
  ~TestFiles() override;

  // Paths are relative to the working directory unless absolute.
  Q_INVOKABLE QString absolutePath(const QString& path) const;
  Q_INVOKABLE bool writeImage(const QString& path, int width, int height) const;
  Q_INVOKABLE bool writeBytes(const QString& path, const QString& latin1, int repeat = 1) const;
  Q_INVOKABLE QString readBytes(const QString& path) const;
  Q_INVOKABLE bool exists(const QString& path) const;
  Q_INVOKABLE bool makeFolder(const QString& path) const;
  Q_INVOKABLE bool symlink(const QString& target, const QString& link) const;
  Q_INVOKABLE bool remove(const QString& path) const;
  // The names in a folder, sorted.
  Q_INVOKABLE QStringList list(const QString& folder) const;
  // A folder of its own for files the test saves.
  Q_INVOKABLE QString temporaryFolder() const;

 private:
  QStringList saveAnswers_;
  int dialogCount_ = 0;
  QString lastSuggestedPath_;
  QString lastDialogTitle_;
};

}  // namespace vexalo::testing
