#pragma once

// What the window benchmarks share: giving up with a message, running the
// event loop until something holds, the median of a set of timings, and the
// window the program gives its pages.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace vexalo::bench {

[[noreturn]] inline void fail(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
               qPrintable(message));
  std::exit(1);
}

// Runs the event loop until `done` holds or `timeoutMs` passes; whether it
// held. It looks every millisecond, so a time taken around it is within a
// millisecond of the change.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QEventLoop loop;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::AllEvents);
  }
  return true;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The frame the program gives its pages: a section stack (`stack`, with its
// navigator `key`) in a 1280 x 800 window, whose `popAll()` empties it.
// `pageParts` adds the benchmark's own components and functions.
inline QByteArray sectionStackHost(const char* pageParts) {
  return QByteArray(R"(
import QtQuick
import QtQuick.Controls
import Vexalo

ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }
    NavigatorKey {
        id: key
        navigator: stack
    }
    function popAll() {
        stack.pop(null, StackView.Immediate)
    }
    Component.onCompleted: Navigators.currentNavigator = key
)") + pageParts + "\n}\n";
}

// Loads `qml` as the benchmark's window; its root object.
inline QObject* loadHost(QQmlApplicationEngine& engine, const QByteArray& qml) {
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.loadData(qml);
  if (engine.rootObjects().isEmpty()) fail(QStringLiteral("the host window did not load"));
  return engine.rootObjects().first();
}

}  // namespace vexalo::bench
