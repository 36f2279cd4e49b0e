// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace vexalo::testing {

// Typing as a person types: each character of a text becomes a key press
// and release carrying that character, delivered to the window that has the
// keyboard focus, so it lands wherever the focus really is. (Qt Quick Test's
// own keyClick takes Latin-1 characters only; Arabic needs this.)
class TestKeyboard : public QObject {
  Q_OBJECT

 public:
  explicit TestKeyboard(QObject* parent = nullptr) : QObject(parent) {}

  // False when no window has the focus.
  Q_INVOKABLE bool type(const QString& text) const;
};

}  // namespace vexalo::testing
