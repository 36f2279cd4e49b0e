// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexalo {

// The desktop's notifications, for the screens (see
// platform/desktop_notification.h).
class DesktopNotifier : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DesktopNotifications)
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE void show(const QString& title, const QString& body) const;
};

}  // namespace vexalo
