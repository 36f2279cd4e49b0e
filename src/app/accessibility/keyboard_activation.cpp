// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard_activation.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vexalo {

void KeyboardActivation::install(QCoreApplication& app) {
  app.installEventFilter(new KeyboardActivation(&app));
}

bool KeyboardActivation::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // Only plain presses on buttons (menu items included); fields and views
  // keep their own use of Enter.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  if (!watched->inherits("QQuickAbstractButton")) return false;
  QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                  key->isAutoRepeat());
  QCoreApplication::sendEvent(watched, &space);
  event->setAccepted(space.isAccepted());
  return true;
}

}  // namespace vexalo
