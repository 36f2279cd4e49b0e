// SPDX-License-Identifier: GPL-3.0-or-later
#include "clipboard_bridge.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vexalo {

// Hands text to and from the application's clipboard and keeps no copy, so text() also sees what
// other programs put there.
ClipboardBridge::ClipboardBridge(QObject* parent) : QObject(parent) {}

void ClipboardBridge::setText(const QString& text) const {
  QGuiApplication::clipboard()->setText(text);
}

QString ClipboardBridge::text() const { return QGuiApplication::clipboard()->text(); }

}  // namespace vexalo
