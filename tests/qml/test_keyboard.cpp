// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_keyboard.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>

namespace vexalo::testing {

bool TestKeyboard::type(const QString& text) const {
  QWindow* window = QGuiApplication::focusWindow();
  if (window == nullptr) return false;
  for (const QChar character : text) {
    // Keyboards report a letter's upper-case form as its key, whatever the
    // script (xkb does so for Arabic letters too); the text carries the
    // character itself.
    const auto key = static_cast<Qt::Key>(character.toUpper().unicode());
    const QString typed(character);
    QTest::sendKeyEvent(QTest::Press, window, key, typed, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, window, key, typed, Qt::NoModifier);
  }
  return true;
}

}  // namespace vexalo::testing
