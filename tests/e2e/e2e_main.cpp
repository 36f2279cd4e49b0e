// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "reading/pdf_open_check.h"
#include "bridges/engine_bridge.h"
#include "constants/config.h"
#include "accessibility/keyboard_activation.h"
#include "settings/settings_controller.h"
#include "test_types.h"
#include "theme/fonts.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {

[[noreturn]] void fail(const QString& message) {
  std::fprintf(stderr, "e2e setup: %s\n", qPrintable(message));
  std::exit(1);
}

}  // namespace

// What the test reads besides the program's own objects: where the server
// is, and window pictures for people to look at.
class EndToEnd : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString serverBase MEMBER serverBase_ CONSTANT)
  Q_PROPERTY(QString workingDirectory MEMBER workingDirectory_ CONSTANT)
  // The language the test downloads (abr).
  Q_PROPERTY(QString language MEMBER language_ CONSTANT)

 public:
  EndToEnd(QString serverBase, QString workingDirectory, QString language)
      : serverBase_(std::move(serverBase)),
        workingDirectory_(std::move(workingDirectory)),
        language_(std::move(language)) {}

  // A setting of the run from the environment ("" when unset).
  Q_INVOKABLE QString environment(const QString& name) const {
    return qEnvironmentVariable(name.toUtf8().constData());
  }
  // Saves the whole window, popups included, as <VEXALO_SHOTS_DIR>/<name>.png
  // when that variable is set; does nothing otherwise.
  Q_INVOKABLE bool shoot(QQuickWindow* window, const QString& name) const {
    const QString folder = qEnvironmentVariable("VEXALO_SHOTS_DIR");
    if (folder.isEmpty() || !window) return false;
    QDir().mkpath(folder);
    return window->grabWindow().save(QDir(folder).filePath(name + QStringLiteral(".png")));
  }

  // Whether a stored path ("/storage/...") names a file of the working
  // directory.
  Q_INVOKABLE bool storedFileExists(const QString& storedPath) const {
    return !storedPath.isEmpty() &&
           QFileInfo(QDir(workingDirectory_).filePath(storedPath.mid(1))).isFile();
  }
  // Takes a stored file away, as a user tidying folders by hand would.
  Q_INVOKABLE bool removeStoredFile(const QString& storedPath) const {
    return !storedPath.isEmpty() && QFile::remove(QDir(workingDirectory_).filePath(storedPath.mid(1)));
  }

 private:
  QString serverBase_;
  QString workingDirectory_;
  QString language_;
};

// Starts the reference content server on a free port and points the program
// at it, works in an empty temporary directory (a first start) with
// temporary preferences, and shortens the loop's wait between passes so that
// a download queued from the settings screen starts within a second.
class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    // The helper of this build opens PDFs before the viewer does.
    vexalo::PdfOpenCheck::setHelperPath(QStringLiteral(VEXALO_PDF_CHECK));
    if (!workingDirectory_.isValid() || !QDir::setCurrent(workingDirectory_.path()))
      fail(QStringLiteral("no temporary working directory"));

    // Extra server options (e.g. a larger synthetic corpus for pictures of a
    // long download) come from the environment.
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")};
    const QString extra = qEnvironmentVariable("VEXALO_E2E_SERVER_ARGS");
    if (!extra.isEmpty()) arguments += QProcess::splitCommand(extra);
    server_.setProgram(QStringLiteral(VEXALO_CONTENT_SERVER));
    server_.setArguments(arguments);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server ends with the test, even when the test crashes.
    server_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server_.start();
    if (!server_.waitForStarted(10000)) fail(QStringLiteral("the content server did not start"));

    const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
    QString output;
    QString serverBase;
    const QDeadlineTimer deadline(15000);
    while (serverBase.isEmpty() && !deadline.hasExpired()) {
      if (!server_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
      output += QString::fromUtf8(server_.readAllStandardOutput());
      const auto match = listening.match(output);
      if (match.hasMatch()) serverBase = match.captured(1);
    }
    if (serverBase.isEmpty()) fail(QStringLiteral("the content server told no address: ") + output);
    vexalo::Config::setServerBase(serverBase.toStdString());
    vexalo::EngineBridge::instance().setLoopWait(std::chrono::seconds(1));

    vexalo::fonts::registerApplicationFonts();
    vexalo::KeyboardActivation::install(*QCoreApplication::instance());
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    auto store = std::make_unique<QSettings>(
        preferences_.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    store->setValue(vexalo::SettingsController::kLocaleKey, QStringLiteral("en"));
    vexalo::settingsController().loadSettings(std::move(store));

    const QString language = qEnvironmentVariable("VEXALO_E2E_LANGUAGE", QStringLiteral("fr"));
    endToEnd_ = new EndToEnd(serverBase, workingDirectory_.path(), language);
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    QQmlEngine::setObjectOwnership(endToEnd_, QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance("VexaloTest", 1, 0, "EndToEnd", endToEnd_);
    vexalo::testing::registerSharedTestTypes();
  }

  void cleanupTestCase() {
    // The engine's threads end before the program does.
    vexalo::EngineBridge::instance().shutdown();
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
  }

 private:
  QTemporaryDir workingDirectory_;
  QTemporaryDir preferences_;
  QProcess server_;
  EndToEnd* endToEnd_ = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(vexalo_e2e, Setup)

#include "e2e_main.moc"
