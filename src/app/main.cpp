#include <QtQml/qqmlextensionplugin.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTimer>
#include <QUrl>
#include <clocale>
#include <cstdio>

#include "constants/config.h"
#include "accessibility/keyboard_activation.h"
#include "platform/quit_on_termination.h"
#include "settings/settings_controller.h"
#include "theme/fonts.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

int main(int argc, char* argv[]) {
  // A widgets application, because attachments are saved through the native
  // file dialog.
  QApplication app(argc, argv);
  // libmpv parses numbers in the C locale; Qt has just set the user's.
  std::setlocale(LC_NUMERIC, "C");
  // The preferences store is named after these.
  QApplication::setOrganizationName(QStringLiteral("Vexalo"));
  QApplication::setApplicationName(QStringLiteral("Vexalo Desktop"));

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
  const QCommandLineOption exitAfter(
      QStringLiteral("exit-after"),
      QStringLiteral("Quit by itself after this many seconds (for scripted runs)."),
      QStringLiteral("SECONDS"));
  parser.addOptions({serverBase, mediaHostMarker, exitAfter});
  parser.process(app);

  if (parser.isSet(serverBase))
    vexalo::Config::setServerBase(parser.value(serverBase).toStdString());
  if (parser.isSet(mediaHostMarker))
    vexalo::Config::setMediaHostMarker(parser.value(mediaHostMarker).toStdString());
  if (parser.isSet(exitAfter)) {
    bool valid = false;
    const double seconds = parser.value(exitAfter).toDouble(&valid);
    if (!valid || seconds < 0) {
      std::fprintf(stderr, "--exit-after needs a number of seconds, not \"%s\"\n",
                   qPrintable(parser.value(exitAfter)));
      return 2;
    }
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
  }

  // A request to end from the system (a log-out, `kill`, Ctrl+C in a terminal)
  // quits as the window's own close does, keeping what a quit keeps.
  vexalo::quitOnTermination(app);
  vexalo::fonts::registerApplicationFonts();
  vexalo::KeyboardActivation::install(app);
  QQuickStyle::setStyle(QStringLiteral("Universal"));
  vexalo::settingsController().loadSettings();

  QQmlApplicationEngine engine;
  // The module lives at qrc:/Vexalo, outside Qt 6.4's default import paths.
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.load(QUrl(QStringLiteral("qrc:/Vexalo/qml/MyApp.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  return app.exec();
}
