// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtQml/qqmlextensionplugin.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTimer>
#include <QUrl>
#include <clocale>
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

#include "about/licences.h"
#include "constants/config.h"
#include "accessibility/keyboard_activation.h"
#include "bridges/engine_bridge.h"
#include "bridges/local_sharing_bridge.h"
#include "platform/quit_on_termination.h"
#include "utils/folder_lock.h"
#include "settings/settings_controller.h"
#include "share/library_share.h"
#include "utils/data_folder.h"
#include "theme/fonts.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {

const QCommandLineOption kShareLibrary(
    QStringLiteral("share-library"),
    QStringLiteral("Share the library of the working folder on the local network, without a "
                   "window, until ended."));
const QCommandLineOption kSharePort(
    QStringLiteral("share-port"),
    QStringLiteral("The port the library is shared on (default %1).").arg(vexalo::LibraryShare::kDefaultPort),
    QStringLiteral("PORT"));
const QCommandLineOption kExitAfter(
    QStringLiteral("exit-after"),
    QStringLiteral("Quit by itself after this many seconds (for scripted runs)."),
    QStringLiteral("SECONDS"));

// Handled before any application object, so that it needs no display; named
// here for --help.
const QCommandLineOption kVersion(
    QStringLiteral("version"),
    QStringLiteral("Print the version, the licence and the third-party parts, and end."));

const QCommandLineOption kUserDataFolder(
    QStringLiteral("user-data-folder"),
    QStringLiteral("Keep the library in the per-user data folder ($XDG_DATA_HOME/%1) rather "
                   "than the working folder, as the menu entry does.").arg(QStringLiteral(VEXALO_APP_ID)));

// Makes the per-user data folder the working folder when the command line asks
// for it, creating it when missing: the database, the storage folder and the
// log live in the working folder. The reason when that cannot be done.
std::optional<QString> enterAskedDataFolder(const QCommandLineParser& parser) {
  if (!parser.isSet(kUserDataFolder)) return std::nullopt;
  const QString folder = QString::fromStdString(vexalo::perUserDataFolder(
      qEnvironmentVariable("XDG_DATA_HOME").toStdString(), qEnvironmentVariable("HOME").toStdString(),
      VEXALO_APP_ID));
  if (folder.isEmpty())
    return QStringLiteral("Neither XDG_DATA_HOME nor HOME names an absolute folder.");
  if (!QDir().mkpath(folder) || !QDir::setCurrent(folder))
    return QStringLiteral("The folder %1 cannot be created or opened.").arg(folder);
  return std::nullopt;
}

// The working folder's library for this program alone: none, with the reason,
// when another program (the library program, or another copy) holds it.
std::optional<vexalo::FolderLock> takeLibrary(QString& why) {
  const std::string folder = QDir::currentPath().toStdString();
  auto lock = vexalo::FolderLock::take(
      folder, {"vexalo-desktop", vexalo::FolderLock::currentProcessId(), 0});
  if (lock) return lock;
  const auto holder = vexalo::FolderLock::holder(folder);
  why = holder ? QStringLiteral("The library in %1 is in use by %2 (process %3).")
                     .arg(QDir::currentPath(),
                          QString::fromStdString(holder->program.empty() ? "another program"
                                                                         : holder->program))
                     .arg(holder->processId)
               : QStringLiteral("The library in %1 cannot be used: its lock file cannot be made.")
                     .arg(QDir::currentPath());
  return std::nullopt;
}

// Quits `app` after the seconds of --exit-after; false when they are no number.
bool quitAfterAsked(const QCommandLineParser& parser, QCoreApplication& app) {
  if (!parser.isSet(kExitAfter)) return true;
  bool valid = false;
  const double seconds = parser.value(kExitAfter).toDouble(&valid);
  if (!valid || seconds < 0) {
    std::fprintf(stderr, "--exit-after needs a number of seconds, not \"%s\"\n",
                 qPrintable(parser.value(kExitAfter)));
    return false;
  }
  QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
  return true;
}

// A computer that shares its library with nobody logged in: no window, no
// display needed; the library of the working folder is served until the
// system ends the program.
int shareWithoutWindow(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
  QCoreApplication::setApplicationName(QStringLiteral("Vexalo Desktop"));
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOptions({kShareLibrary, kSharePort, kExitAfter, kUserDataFolder});
  parser.process(app);
  if (const auto failure = enterAskedDataFolder(parser)) {
    std::fprintf(stderr, "%s\n", qPrintable(*failure));
    return 1;
  }
  int port = vexalo::LibraryShare::kDefaultPort;
  if (parser.isSet(kSharePort)) {
    bool valid = false;
    port = parser.value(kSharePort).toInt(&valid);
    if (!valid || port < 1 || port > 65535) {
      std::fprintf(stderr, "--share-port needs a port from 1 to 65535, not \"%s\"\n",
                   qPrintable(parser.value(kSharePort)));
      return 2;
    }
  }
  if (!quitAfterAsked(parser, app)) return 2;
  QString inUse;
  const auto library = takeLibrary(inUse);
  if (!library) {
    std::fprintf(stderr, "%s\n", qPrintable(inUse));
    return 1;
  }
  vexalo::LibraryShare::Options options{QDir::currentPath().toStdString(), port};
  options.readerFiles = vexalo::LibraryShare::defaultReaderFiles(
      QCoreApplication::applicationDirPath().toStdString());
  options.log = vexalo::readerLog(options.workingDirectory);
  options.version = VEXALO_VERSION;
  vexalo::LibraryShare share(std::move(options));
  try {
    port = share.start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "The library cannot be shared: %s\n", e.what());
    return 1;
  }
  std::printf("Sharing the library of %s on port %d\n", qPrintable(QDir::currentPath()), port);
  std::fflush(stdout);
  vexalo::quitOnTermination(app);
  return app.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      std::fputs(vexalo::licences::versionText(vexalo::licences::kDesktop, "vexalo-desktop", VEXALO_VERSION).c_str(),
                 stdout);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--share-library") return shareWithoutWindow(argc, argv);

  // A widgets application, because attachments are saved through the native
  // file dialog.
  QApplication app(argc, argv);
  // libmpv parses numbers in the C locale; Qt has just set the user's.
  std::setlocale(LC_NUMERIC, "C");
  // The preferences store is named after these.
  QApplication::setOrganizationName(QStringLiteral("Vexalo"));
  QApplication::setApplicationName(QStringLiteral("Vexalo Desktop"));
  QApplication::setApplicationVersion(QStringLiteral(VEXALO_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Offline reader of the Tamrel encyclopedia"));
  parser.addHelpOption();
  const QCommandLineOption serverBase(QStringLiteral("server-base"),
                                      QStringLiteral("Address of the content server."),
                                      QStringLiteral("URL"));
  const QCommandLineOption mediaHostMarker(
      QStringLiteral("media-host-marker"),
      QStringLiteral("Text that marks an image reference as living on an outside media host."),
      QStringLiteral("TEXT"));
  parser.addOptions({serverBase, mediaHostMarker, kExitAfter, kUserDataFolder, kVersion});
  parser.process(app);
  if (const auto failure = enterAskedDataFolder(parser)) {
    // Started from the menu, there is no terminal to read stderr in.
    std::fprintf(stderr, "%s\n", qPrintable(*failure));
    QMessageBox::critical(nullptr, QApplication::applicationName(),
                          QStringLiteral("The library cannot be opened. %1").arg(*failure));
    return 1;
  }

  QString inUse;
  const auto library = takeLibrary(inUse);
  if (!library) {
    std::fprintf(stderr, "%s\n", qPrintable(inUse));
    QMessageBox::critical(nullptr, QApplication::applicationName(), inUse);
    return 1;
  }

  if (parser.isSet(serverBase))
    vexalo::Config::setServerBase(parser.value(serverBase).toStdString());
  if (parser.isSet(mediaHostMarker))
    vexalo::Config::setMediaHostMarker(parser.value(mediaHostMarker).toStdString());
  if (!quitAfterAsked(parser, app)) return 2;

  // A request to end from the system (a log-out, `kill`, Ctrl+C in a terminal)
  // quits as the window's own close does, keeping what a quit keeps.
  vexalo::quitOnTermination(app);
  vexalo::fonts::registerApplicationFonts();
  vexalo::KeyboardActivation::install(app);
  QQuickStyle::setStyle(QStringLiteral("Universal"));
  vexalo::settingsController().loadSettings();

  // The library downloads were taken from is the engine's from its start;
  // sharing comes back once the library is open.
  vexalo::LocalSharingBridge::instance().restoreNeighbour();
  QObject::connect(&vexalo::EngineBridge::instance(), &vexalo::EngineBridge::startupFinished,
                   &vexalo::LocalSharingBridge::instance(), [](int state) {
                     if (state != vexalo::EngineBridge::Error) vexalo::LocalSharingBridge::instance().restore();
                   }, Qt::SingleShotConnection);

  QQmlApplicationEngine engine;
  // The module lives at qrc:/Vexalo, outside Qt 6.4's default import paths.
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.load(QUrl(QStringLiteral("qrc:/Vexalo/qml/MyApp.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  return app.exec();
}
