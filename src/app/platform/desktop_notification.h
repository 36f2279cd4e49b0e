// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vexalo {

// Tells the user something through the desktop's own notifications, for when
// the program's window is not the one in front. Each platform has its own
// source file. Returns at once; a desktop without notifications (or one that
// refuses) shows nothing, quietly: the program's own window says it too.
void showDesktopNotification(const QString& title, const QString& body);

}  // namespace vexalo
