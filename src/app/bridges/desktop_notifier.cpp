// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_notifier.h"

#include "platform/desktop_notification.h"

namespace vexalo {

// Forwards title and body unchanged to the platform's notification function and reports no result.
void DesktopNotifier::show(const QString& title, const QString& body) const {
  showDesktopNotification(title, body);
}

}  // namespace vexalo
