// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

#include "desktop_notification.h"

namespace vexalo {

// The freedesktop notification service, which every Linux desktop (and
// notification daemons such as dunst and mako) answers. Fire and forget: the
// UI never waits on the bus.
void showDesktopNotification(const QString& title, const QString& body) {
  auto bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  auto message = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // app_name, replaces_id, app_icon, summary, body, actions, hints, timeout
  // (-1: the desktop's own).
  message << QGuiApplication::applicationDisplayName() << 0u << QString() << title << body
          << QStringList() << QVariantMap() << -1;
  bus.asyncCall(message);
}

}  // namespace vexalo
