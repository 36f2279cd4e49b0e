// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QQuickWindow;

namespace vexalo::testing {

// What is wrong with a window's layout as a person sees it: a control cut by
// the window's edge or by a box that does not scroll, or two controls drawn
// over each other. Controls are the accessibility tree's buttons, fields,
// boxes and sliders; a control partly scrolled out of a scrolling view is
// no fault (scrolling shows the rest), nor is one scrolled out of sight.
class TestLayout : public QObject {
  Q_OBJECT

 public:
  explicit TestLayout(QObject* parent = nullptr) : QObject(parent) {}

  // One line per fault, naming the control(s) and their places; empty when
  // the layout holds.
  Q_INVOKABLE QStringList faults(QQuickWindow* window) const;
};

}  // namespace vexalo::testing
