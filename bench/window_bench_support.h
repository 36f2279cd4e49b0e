// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window benchmarks share: giving up with a message, running the
// event loop until something holds, the median of a set of timings, and the
// window the program gives its pages.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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

// The listing in the section stack, as a reader drives it: `push()` opens
// it, `showEnd()` brings its last cards into view, `type()` fills its search
// box; `findIn()` finds an item by its objectName. Something always moves,
// so that the window asks for a frame every vsync: a gap between frames is
// then time the window could not draw, never time it had nothing to draw.
inline const char kListingStackParts[] = R"(
    Rectangle {
        width: 4
        height: 4
        color: "#0A8270"
        z: 100
        NumberAnimation on x { from: 0; to: 40; duration: 1000; loops: Animation.Infinite }
    }
    Component {
        id: listingPage
        ListingScreen {}
    }
    function push(languageId, abr) {
        Navigators.pushWidget(key, listingPage, {
            title: "Learn your religion", sharePage: "muslims",
            language: { id: languageId, abr: abr, name_ar: "لغة" },
            audience: ContentTypes.Muslim, showArabic: false })
        return stack.currentItem
    }
    function findIn(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                return child
            const found = findIn(child, name)
            if (found)
                return found
        }
        return null
    }
    function showEnd(listing) {
        findIn(listing, "listingGrid").positionViewAtEnd()
    }
    function type(listing, text) {
        findIn(findIn(listing, "listingSearch"), "searchField").text = text
    }
)";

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

// A window that animates all the while, as the program's window does while
// long work shows its progress: a gap between two of its frames is time the
// UI thread could not draw. setMeasuring(true) starts a measurement afresh.
class SpinningWindow {
 public:
  SpinningWindow() {
    engine_.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine_);
    component.setData(R"(
        import QtQuick
        Window {
            width: 640; height: 480; visible: true
            Rectangle {
                width: 200; height: 200; anchors.centerIn: parent; color: "#0A8270"
                RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
            }
        })",
                      QUrl());
    object_.reset(component.create());
    auto* window = qobject_cast<QQuickWindow*>(object_.get());
    if (!window) fail(component.errorString());
    QObject::connect(window, &QQuickWindow::frameSwapped, [this] {
      const qint64 now = clock_.elapsed();
      if (measuring_ && lastFrame_ >= 0) longestGap_ = std::max(longestGap_, now - lastFrame_);
      if (measuring_) ++frames_;
      lastFrame_ = now;
    });
    clock_.start();
    // Settled before anything is measured.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  void setMeasuring(bool on) {
    if (on) {
      lastFrame_ = -1;
      frames_ = 0;
    }
    measuring_ = on;
  }
  // Across every measurement so far.
  qint64 longestGapMs() const { return longestGap_; }
  // In the latest measurement.
  qint64 frames() const { return frames_; }

 private:
  QQmlEngine engine_;
  std::unique_ptr<QObject> object_;
  QElapsedTimer clock_;
  qint64 lastFrame_ = -1, longestGap_ = 0, frames_ = 0;
  bool measuring_ = false;
};

}  // namespace vexalo::bench
