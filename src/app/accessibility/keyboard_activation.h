// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QCoreApplication;

namespace vexalo {

// Enter and Return press the focused button, as Space does: the controls kit
// answers Space only, and keyboard users expect both. Installed once on the
// application by main.
class KeyboardActivation : public QObject {
  Q_OBJECT

 public:
  static void install(QCoreApplication& app);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace vexalo
