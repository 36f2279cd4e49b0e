// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "media/mpv_player.h"
#include "settings/settings_controller.h"
#include "test_files.h"
#include "test_types.h"
#include "theme/fonts.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {

[[noreturn]] void fail(const QString& message) {
  std::fprintf(stderr, "media tests setup: %s\n", qPrintable(message));
  std::exit(1);
}

int countPlayers(QQuickItem* item) {
  int count = qobject_cast<vexalo::MpvPlayer*>(item) ? 1 : 0;
  for (QQuickItem* child : item->childItems()) count += countPlayers(child);
  return count;
}

}  // namespace

// Stands in for the desktop's screensaver on the test's private session bus
// and remembers which inhibitions are still held.
class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  int held() const { return static_cast<int>(cookies_.size()); }
  int requests() const { return requests_; }

 public slots:
  uint Inhibit(const QString&, const QString&) {
    ++requests_;
    cookies_.insert(nextCookie_);
    emit changed();
    return nextCookie_++;
  }
  void UnInhibit(uint cookie) {
    cookies_.remove(cookie);
    emit changed();
  }

 signals:
  void changed();

 private:
  QSet<uint> cookies_;
  uint nextCookie_ = 7;
  int requests_ = 0;
};

// What the tests read besides the page itself.
class MediaProbe : public QObject {
  Q_OBJECT
  // A stand-in screensaver answers on the session bus (the test runs in a
  // private one); without it the screensaver checks are skipped.
  Q_PROPERTY(bool screenSaverPresent MEMBER screenSaverPresent_ CONSTANT)
  // Inhibitions the stand-in holds now, and how many were asked for.
  Q_PROPERTY(int inhibitions READ inhibitions NOTIFY screenSaverChanged)
  Q_PROPERTY(int inhibitRequests READ inhibitRequests NOTIFY screenSaverChanged)

 public:
  explicit MediaProbe(FakeScreenSaver* screenSaver)
      : screenSaver_(screenSaver), screenSaverPresent_(screenSaver != nullptr) {
    if (screenSaver_)
      connect(screenSaver_, &FakeScreenSaver::changed, this, &MediaProbe::screenSaverChanged);
  }

  int inhibitions() const { return screenSaver_ ? screenSaver_->held() : 0; }
  int inhibitRequests() const { return screenSaver_ ? screenSaver_->requests() : 0; }

  // Media players alive in the window that shows `item`.
  Q_INVOKABLE int playerCount(QQuickItem* item) const {
    return item && item->window() ? countPlayers(item->window()->contentItem()) : -1;
  }

  // The mpv options of the players made from now on (VEXALO_MPV_OPTIONS):
  // the run's own are "ao=null".
  Q_INVOKABLE void setMpvOptions(const QString& options) const {
    qputenv("VEXALO_MPV_OPTIONS", options.toUtf8());
  }

  // Saves the window as <VEXALO_SHOTS_DIR>/<name>.png when that variable is
  // set, for people to look at; does nothing otherwise.
  Q_INVOKABLE bool shoot(QQuickItem* item, const QString& name) const {
    const QString folder = qEnvironmentVariable("VEXALO_SHOTS_DIR");
    if (folder.isEmpty() || !item || !item->window()) return false;
    QDir().mkpath(folder);
    return item->window()->grabWindow().save(QDir(folder).filePath(name + QStringLiteral(".png")));
  }

 signals:
  void screenSaverChanged();

 private:
  FakeScreenSaver* screenSaver_;
  bool screenSaverPresent_;
};

// Prepares what the program's main prepares (the C numeric locale that
// libmpv needs, fonts, style), with temporary preferences (the tests keep
// positions and switch the UI language) and a temporary working directory
// whose storage folder holds the fixtures as content 1's attachments.
class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    std::setlocale(LC_NUMERIC, "C");
    vexalo::fonts::registerApplicationFonts();
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    vexalo::settingsController().loadSettings(std::make_unique<QSettings>(
        preferences_.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat));

    const QDir work(workingDirectory_.path());
    const QString contents = work.filePath(QStringLiteral("storage/contents/1"));
    if (!QDir().mkpath(contents)) fail(QStringLiteral("cannot make ") + contents);
    for (const char* name : {"tone.mp3", "pattern.mp4"}) {
      const QString from = QDir(QStringLiteral(VEXALO_MEDIA_FIXTURE_DIR)).filePath(name);
      if (!QFile::copy(from, QDir(contents).filePath(name)))
        fail(QStringLiteral("cannot copy the fixture ") + from);
    }
    if (!QDir::setCurrent(work.path())) fail(QStringLiteral("cannot enter ") + work.path());

    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected() &&
        bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver_,
                           QDBusConnection::ExportAllSlots) &&
        bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")))
      probe_ = new MediaProbe(&screenSaver_);
    else
      probe_ = new MediaProbe(nullptr);
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    QJSEngine::setObjectOwnership(probe_, QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance("VexaloMediaTest", 1, 0, "MediaProbe", probe_);
    // Files the tests write themselves, and log.txt read back.
    qmlRegisterSingletonType<vexalo::testing::TestFiles>(
        "VexaloTest", 1, 0, "TestFiles",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new vexalo::testing::TestFiles; });
    // The accessibility tree, as a screen reader reads it.
    vexalo::testing::registerSharedTestTypes();
  }

 private:
  QTemporaryDir preferences_;
  QTemporaryDir workingDirectory_;
  FakeScreenSaver screenSaver_;
  MediaProbe* probe_ = nullptr;
};

int main(int argc, char** argv) {
  // Tests never make a sound; a run may add options of its own.
  if (!qEnvironmentVariableIsSet("VEXALO_MPV_OPTIONS"))
    qputenv("VEXALO_MPV_OPTIONS", "ao=null");
  // Names the stand-in screensaver's inhibitions.
  QCoreApplication::setApplicationName(QStringLiteral("vexalo media tests"));
  Setup setup;
  return quick_test_main_with_setup(argc, argv, "vexalo_media", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "media_main.moc"
