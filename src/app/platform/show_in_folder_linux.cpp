// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "show_in_folder.h"

namespace vexalo {

// The freedesktop file manager interface, which Nautilus, Dolphin, Nemo,
// Thunar, Caja and PCManFM answer, selects the file in its folder. A desktop
// without one (or a refusal) still gets the folder, opened by whatever opens
// folders there. The call is asynchronous: the UI never waits on the bus, and
// a file manager that is started for the call can take its time.
void showInFolder(const QString& filePath) {
  const QFileInfo file(filePath);
  const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
  auto bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    QDesktopServices::openUrl(folder);
    return;
  }
  auto message = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // URIs as the interface expects them: percent-encoded, so that spaces and
  // any script survive; no startup notification id.
  message << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
          << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [folder](QDBusPendingCallWatcher* call) {
                     call->deleteLater();
                     if (QDBusPendingReply<>(*call).isError()) QDesktopServices::openUrl(folder);
                   });
}

}  // namespace vexalo
