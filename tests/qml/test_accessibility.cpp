// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_accessibility.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

namespace vexalo::testing {
namespace {

bool isWithin(QObject* object, const QQuickItem* root) {
  for (auto* item = qobject_cast<QQuickItem*>(object); item != nullptr; item = item->parentItem())
    if (item == root) return true;
  return false;
}

void collect(QAccessibleInterface* node, const QQuickItem* root, QVariantList& into, int depth) {
  if (node == nullptr || !node->isValid() || depth > 256) return;
  for (int i = 0; i < node->childCount(); ++i) collect(node->child(i), root, into, depth + 1);
  if (!isWithin(node->object(), root)) return;
  QVariantMap entry{{QStringLiteral("role"), static_cast<int>(node->role())},
                    {QStringLiteral("name"), node->text(QAccessible::Name)},
                    {QStringLiteral("description"), node->text(QAccessible::Description)}};
  if (QAccessibleValueInterface* value = node->valueInterface()) {
    entry.insert(QStringLiteral("value"), value->currentValue());
    entry.insert(QStringLiteral("minimum"), value->minimumValue());
    entry.insert(QStringLiteral("maximum"), value->maximumValue());
  }
  into.append(entry);
}

}  // namespace

QVariantList TestAccessibility::tree(QQuickItem* root) const {
  // As when a screen reader starts: the items make themselves accessible.
  QAccessible::setActive(true);
  QVariantList nodes;
  // Items that are no controls themselves have no node of their own: the
  // walk starts at the window, as a screen reader's does, and keeps what
  // lies within `root`.
  if (root != nullptr && root->window() != nullptr)
    collect(QAccessible::queryAccessibleInterface(root->window()), root, nodes, 0);
  return nodes;
}

}  // namespace vexalo::testing
