// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "bridges/attachment_saver.h"

namespace vexalo::testing {

// Lets a test script the save dialog and work with files on disk. The constructor hands
// AttachmentSaver a callback that captures this object, so the destructor has to replace it before
// the object goes. The callback notes what the dialog was given and then answers from
// saveAnswers_. The file methods resolve their paths through absolutePath() and mostly report
// failure by their return value.
TestFiles::TestFiles(QObject* parent) : QObject(parent) {
  AttachmentSaver::setDialog([this](const QString& title, const QString& suggested) {
    ++dialogCount_;
    lastDialogTitle_ = title;
    lastSuggestedPath_ = suggested;
    if (saveAnswers_.isEmpty()) return QString();
    // The last answer is never taken off the list: with "a", "b" three dialogs get "a", "b", "b".
    return saveAnswers_.size() > 1 ? saveAnswers_.takeFirst() : saveAnswers_.first();
  });
}

TestFiles::~TestFiles() { AttachmentSaver::setDialog({}); }

QString TestFiles::absolutePath(const QString& path) const { return QDir::current().absoluteFilePath(path); }

bool TestFiles::writeImage(const QString& path, int width, int height) const {
  QDir().mkpath(QFileInfo(absolutePath(path)).path());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(0x0A, 0x82, 0x70));
  return image.save(absolutePath(path));
}

bool TestFiles::writeBytes(const QString& path, const QString& latin1, int repeat) const {
  QDir().mkpath(QFileInfo(absolutePath(path)).path());
  QFile file(absolutePath(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = latin1.toLatin1();
  // "abc" with repeat 3 writes 9 bytes; repeat 0 leaves an empty file.
  for (int i = 0; i < repeat; ++i)
    if (file.write(bytes) != bytes.size()) return false;
  return true;
}

QString TestFiles::readBytes(const QString& path) const {
  QFile file(absolutePath(path));
  // An unreadable file and an empty one both give an empty string; exists() tells a missing one
  // apart.
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLatin1(file.readAll());
}

bool TestFiles::exists(const QString& path) const { return QFileInfo::exists(absolutePath(path)); }

bool TestFiles::makeFolder(const QString& path) const { return QDir().mkpath(absolutePath(path)); }

bool TestFiles::symlink(const QString& target, const QString& link) const {
  QDir().mkpath(QFileInfo(absolutePath(link)).path());
  // QFile::link does not replace an existing name, so an earlier link has to go first.
  QFile::remove(absolutePath(link));
  return QFile::link(absolutePath(target), absolutePath(link));
}

bool TestFiles::remove(const QString& path) const {
  const QFileInfo info(absolutePath(path));
  // isDir() follows links, so without the second check a link to a folder would have the contents
  // of its target deleted.
  if (info.isDir() && !info.isSymLink()) return QDir(info.filePath()).removeRecursively();
  return QFile::remove(info.filePath());
}

QStringList TestFiles::list(const QString& folder) const {
  return QDir(absolutePath(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                              QDir::Name);
}

QString TestFiles::temporaryFolder() const {
  QTemporaryDir dir(QDir::current().absoluteFilePath(QStringLiteral("saved-XXXXXX")));
  // Without this the folder would be deleted when dir goes out of scope, before the caller could
  // use the path.
  dir.setAutoRemove(false);
  return dir.path();
}

}  // namespace vexalo::testing
