// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace vexalo::testing {

// Stands in for the desktop's web browser: between takeOver() and
// giveBack(), the web addresses the program hands to QDesktopServices are
// noted here instead of starting a browser. (Files handed over reach the
// stand-in file manager, TestFileManager.)
class TestDesktop : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged)

 public:
  explicit TestDesktop(QObject* parent = nullptr);
  ~TestDesktop() override;

  QStringList opened() const { return opened_; }
  // Starts noting (forgetting what was noted before), and stops.
  Q_INVOKABLE void takeOver();
  Q_INVOKABLE void giveBack();

 signals:
  void openedChanged();

 public slots:
  // Called by QDesktopServices::openUrl for the schemes taken over.
  void open(const QUrl& url);

 private:
  QStringList opened_;
};

}  // namespace vexalo::testing
