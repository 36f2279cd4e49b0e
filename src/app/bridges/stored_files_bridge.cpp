#include "stored_files_bridge.h"

#include <QFileInfo>

#include "utils/paths.h"
#include "utils/stored_files.h"

namespace vexalo {

namespace {

QString toQString(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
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
  if (path.section(QLatin1Char('/'), 0, 0) == QLatin1String("assets")) {
    const QString resource = QStringLiteral(":/") + path;
    return QFileInfo::exists(resource) ? QUrl(QStringLiteral("qrc") + resource) : QUrl();
  }
  const auto found = resolveStoredImage(path.toStdString(), paths::workingDirectory());
  return found ? QUrl::fromLocalFile(toQString(*found)) : QUrl();
}

QString StoredFilesBridge::fileName(const QString& storedPath) const {
  return QString::fromStdString(storedFileName(storedPath.toStdString()));
}

}  // namespace vexalo
