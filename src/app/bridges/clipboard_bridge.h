// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vexalo {

// The system clipboard for the screens' copy buttons.
class ClipboardBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Clipboard)
  QML_SINGLETON

 public:
  explicit ClipboardBridge(QObject* parent = nullptr);

  Q_INVOKABLE void setText(const QString& text) const;
  Q_INVOKABLE QString text() const;
};

}  // namespace vexalo
