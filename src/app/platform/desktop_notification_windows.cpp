// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include "desktop_notification.h"

namespace vexalo {

// Windows shows a balloon (a toast on Windows 10 and later) from an icon in
// the notification area: the icon appears for the message and goes again
// once it has had time to be read.
void showDesktopNotification(const QString& title, const QString& body) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  static QSystemTrayIcon* icon = nullptr;
  static QTimer* hide = nullptr;
  if (!icon) {
    icon = new QSystemTrayIcon(QGuiApplication::windowIcon(), qApp);
    hide = new QTimer(qApp);
    hide->setSingleShot(true);
    QObject::connect(hide, &QTimer::timeout, icon, &QSystemTrayIcon::hide);
  }
  icon->show();
  icon->showMessage(title, body, QSystemTrayIcon::Information);
  hide->start(15000);
}

}  // namespace vexalo
