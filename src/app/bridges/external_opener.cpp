// SPDX-License-Identifier: GPL-3.0-or-later
#include "external_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "utils/log.h"
#include "utils/paths.h"
#include "utils/stored_files.h"

namespace vexalo {

namespace {

// Turns stored paths and link texts into URLs for QDesktopServices; openLink and isWebAddress both
// judge an address by webAddress, where an empty QUrl means refused, so their answers agree.
QUrl webAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return {};
  return url;
}

}  // namespace

ExternalOpener::ExternalOpener(QObject* parent) : QObject(parent) {}

bool ExternalOpener::openWithDefaultApplication(const QString& storedPath) const {
  const auto file = resolveStoredFile(storedPath.toStdString(), paths::workingDirectory());
  if (!file) return false;
  const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file->string())));
  if (!opened) {
    // Only a failed opening is logged here; a path that resolves to no file has already returned
    // false.
    LogFile log(paths::logPath());
    log.write("No application opened the file: " + storedPath.toStdString());
  }
  return opened;
}

bool ExternalOpener::openLink(const QString& address) const {
  const QUrl url = webAddress(address);
  // Tested first, so that a refused address never reaches the desktop.
  return !url.isEmpty() && QDesktopServices::openUrl(url);
}

bool ExternalOpener::isWebAddress(const QString& address) const { return !webAddress(address).isEmpty(); }

}  // namespace vexalo
