// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVariantList>

class QQuickItem;

namespace vexalo::testing {

// What a screen reader finds under an item: the accessibility tree that Qt
// builds for assistive technologies, read through the same interfaces
// (QAccessibleInterface) that AT-SPI and UI Automation are served from.
class TestAccessibility : public QObject {
  Q_OBJECT

 public:
  explicit TestAccessibility(QObject* parent = nullptr) : QObject(parent) {}

  // Every node of the window's tree that stands for `root` or an item within
  // it, as maps: role (a QAccessible::Role), name, description, and for
  // nodes with a value (progress bars, sliders) value, minimum and maximum.
  Q_INVOKABLE QVariantList tree(QQuickItem* root) const;
};

}  // namespace vexalo::testing
