#include <QtQml/qqmlextensionplugin.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTimer>
#include <QUrl>
#include <clocale>
#include <cstdio>
#include <exception>
#include <string_view>

#include "constants/config.h"
#include "accessibility/keyboard_activation.h"
#include "bridges/engine_bridge.h"
#include "bridges/local_sharing_bridge.h"
#include "platform/quit_on_termination.h"
#include "settings/settings_controller.h"
#include "share/library_share.h"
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
  parser.addOptions({kShareLibrary, kSharePort, kExitAfter});
  parser.process(app);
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
  vexalo::LibraryShare share({QDir::currentPath().toStdString(), port});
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
  parser.addOptions({serverBase, mediaHostMarker, kExitAfter});
  parser.process(app);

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
