// SPDX-License-Identifier: GPL-3.0-or-later
#include "stored_files_bridge.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include "utils/log.h"
#include "utils/paths.h"
#include "utils/stored_files.h"

namespace vexalo {

namespace {

QString toQString(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// The file a picture path names: one of the program's own pictures
// (":/assets/..."), a stored picture, or empty when there is none.
QString pictureFile(const QString& path) {
  if (path.section(QLatin1Char('/'), 0, 0) == QLatin1String("assets")) {
    const QString resource = QStringLiteral(":/") + path;
    return QFileInfo::exists(resource) ? resource : QString();
  }
  const auto found = resolveStoredImage(path.toStdString(), paths::workingDirectory());
  return found ? toQString(*found) : QString();
}

// Why the picture in `file` could not be shown, from what its header says:
// the image view has already failed to decode it, and decoding it again on
// the UI thread only to name the failure could take seconds.
QString pictureFailure(const QString& file) {
  const QFileInfo info(file);
  if (!info.exists()) return QStringLiteral("File not found");
  if (info.size() == 0) return QStringLiteral("File is empty");
  QImageReader reader(file);
  if (!reader.canRead()) return reader.errorString();
  // The header reads, the data does not: cut short, damaged, or more pixels
  // than Qt decodes into memory. A view decodes at its own size, which keeps
  // some formats under that limit and not others, so the size is given as a
  // fact rather than as the cause.
  QString details = QString::fromLatin1(reader.format());
  const QSize size = reader.size();
  if (size.isValid()) {
    details += QStringLiteral(", %1x%2 pixels").arg(size.width()).arg(size.height());
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limit > 0 && qint64(size.width()) * size.height() * 4 > limit)
      details += QStringLiteral(", over the %1 MB allocation limit at full size")
                     .arg(QImageReader::allocationLimit());
  }
  return QStringLiteral("Unable to read image data (%1)").arg(details);
}

}  // namespace

StoredFilesBridge::StoredFilesBridge(QObject* parent) : QObject(parent) {}

QString StoredFilesBridge::attachmentPath(const QString& storedPath) const {
  const auto found = resolveStoredFile(storedPath.toStdString(), paths::workingDirectory());
  return found ? toQString(*found) : QString();
}

QUrl StoredFilesBridge::attachmentUrl(const QString& storedPath) const {
  const QString path = attachmentPath(storedPath);
  return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QUrl StoredFilesBridge::imageSource(const QString& path) const {
  const QString file = pictureFile(path);
  if (file.isEmpty()) return {};
  return file.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + file) : QUrl::fromLocalFile(file);
}

QString StoredFilesBridge::fileName(const QString& storedPath) const {
  return QString::fromStdString(storedFileName(storedPath.toStdString()));
}

void StoredFilesBridge::reportUnshownPicture(const QString& path) const {
  // Image views live on the UI thread only.
  static QSet<QString> reported;
  if (reported.contains(path)) return;
  reported.insert(path);
  const QString file = pictureFile(path);
  const QString line =
      QStringLiteral("Picture could not be shown: %1: %2")
          .arg(path, file.isEmpty() ? QStringLiteral("File not found") : pictureFailure(file));
  qWarning().noquote() << line;
  // Opened for the moment, as for a failed read of the store: such pictures
  // are rare.
  LogFile log(paths::logPath());
  log.write(line.toStdString());
}

}  // namespace vexalo
