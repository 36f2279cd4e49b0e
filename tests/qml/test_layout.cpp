// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_layout.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <vector>

namespace vexalo::testing {
namespace {

// Edges a pixel apart are the same edge: sizes in QML are fractions.
constexpr qreal kSlack = 1.0;
// Two controls that share a strip thinner than this touch; they do not cover
// each other.
constexpr qreal kLeastOverlap = 4.0;

bool isControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
      return true;
    default:
      return false;
  }
}

// With a slack of 1, a box from 0 to 100 still contains a control reaching from -1 to 101.
bool contains(const QRectF& outer, const QRectF& inner) {
  return inner.left() >= outer.left() - kSlack && inner.top() >= outer.top() - kSlack &&
         inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

QString place(const QRectF& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(qRound(r.x())).arg(qRound(r.y())).arg(qRound(r.width())).arg(qRound(r.height()));
}

// The item is borrowed from the scene, so a Control is good only while the window's items live,
// here within one call of faults().
struct Control {
  QQuickItem* item = nullptr;
  QString name;
  QRectF rect;     // in the scene
  QRectF visible;  // what every clipping box lets through
};

QString describe(const Control& control) {
  const QString objectName = control.item->objectName();
  return QStringLiteral("\"%1\"%2 at %3")
      .arg(control.name, objectName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(objectName),
           place(control.rect));
}

// Lists a node before its children. The null check also covers a window without an accessible
// interface, and the depth limit ends the walk should the tree lead back into itself.
void collect(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& into, int depth) {
  if (node == nullptr || !node->isValid() || depth > 256) return;
  into.push_back(node);
  for (int i = 0; i < node->childCount(); ++i) collect(node->child(i), into, depth + 1);
}

// The search starts at the parent, so an item is not its own ancestor; the caller compares for
// equality itself.
bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item) {
  for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem())
    if (up == ancestor) return true;
  return false;
}

}  // namespace

// Works in two passes: the first picks the controls that can be seen and checks each for cut
// edges, the second compares the kept ones in pairs. All rectangles are in scene coordinates, so
// items with different parents can be compared.
QStringList TestLayout::faults(QQuickWindow* window) const {
  QStringList faults;
  if (window == nullptr) return {QStringLiteral("no window")};
  // Qt may leave accessibility off while no assistive tool is running, so it is switched on before
  // the tree is asked for.
  QAccessible::setActive(true);
  std::vector<QAccessibleInterface*> nodes;
  collect(QAccessible::queryAccessibleInterface(window), nodes, 0);
  const QRectF windowRect(0, 0, window->width(), window->height());

  std::vector<Control> controls;
  for (QAccessibleInterface* node : nodes) {
    auto* item = qobject_cast<QQuickItem*>(node->object());
    if (item == nullptr || !isControl(node->role()) || node->state().invisible) continue;
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) continue;
    qreal opacity = 1;
    // Opacity multiplies along the parents: 0.2 inside a parent of 0.2 gives 0.04, which counts as
    // unseen.
    for (const QQuickItem* up = item; up != nullptr; up = up->parentItem()) opacity *= up->opacity();
    if (opacity < 0.05) continue;

    Control control{item, node->text(QAccessible::Name), item->mapRectToScene(item->boundingRect()), {}};
    control.visible = control.rect;
    // Cut only by scrolling views: what must lie inside the window and
    // inside every box that does not scroll. A view scrolls what lies
    // beyond its edges into sight, whether it clips them itself or a box
    // around it does.
    QRectF scrolled = control.rect;
    // Kept for after the walk, because a scrolling view further out can still shrink the rectangle
    // they are compared with.
    std::vector<const QQuickItem*> fixedBoxes;
    for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem()) {
      // In a view that ends at 600, a control from 580 to 640 shrinks to 580 to 600, so the part
      // below the edge is not taken for a cut. This comes before the clip test so that views which
      // do not clip count too.
      if (up->inherits("QQuickFlickable")) scrolled &= up->mapRectToScene(up->boundingRect());
      if (!up->clip()) continue;
      control.visible &= up->mapRectToScene(up->clipRect());
      if (!up->inherits("QQuickFlickable")) fixedBoxes.push_back(up);
    }
    control.visible &= windowRect;
    if (control.visible.isEmpty()) continue;  // scrolled out of sight
    // The test uses scrolled because visible has already been cut to the window and would pass
    // every time.
    if (!contains(windowRect, scrolled))
      faults << QStringLiteral("cut by the window's edge: %1").arg(describe(control));
    for (const QQuickItem* box : fixedBoxes)
      if (!contains(box->mapRectToScene(box->clipRect()), scrolled))
        faults << QStringLiteral("cut by %1: %2").arg(QString::fromUtf8(box->metaObject()->className()), describe(control));
    controls.push_back(control);
  }

  // Starting at i + 1 compares each pair once and no control with itself.
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      // A control inside another, such as the text field of a spin box, is meant to lie over it,
      // and two nodes may stand for the same item.
      if (a.item == b.item || isAncestor(a.item, b.item) || isAncestor(b.item, a.item)) continue;
      const QRectF shared = a.visible & b.visible;
      // Both sides must reach the limit: a shared strip of 100 by 3 passes, a patch of 4 by 4 is
      // reported.
      if (shared.width() >= kLeastOverlap && shared.height() >= kLeastOverlap)
        faults << QStringLiteral("drawn over each other: %1 and %2").arg(describe(a), describe(b));
    }
  return faults;
}

}  // namespace vexalo::testing
