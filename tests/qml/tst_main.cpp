#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QQmlEngine>
#include <QQuickStyle>
#include <QSettings>
#include <QTemporaryDir>

#include "settings/settings_controller.h"
#include "theme/fonts.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

// Prepares what the program's main prepares, except that the settings live in
// a temporary store: the tests switch the UI language and must leave the
// user's own preferences alone.
class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    vexalo::fonts::registerApplicationFonts();
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    auto store = std::make_unique<QSettings>(
        preferences_.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    // The theme mode is read once per run, so the dark theme has a run of its own.
    if (qEnvironmentVariableIsSet("VEXALO_TEST_DARK_MODE"))
      store->setValue(vexalo::SettingsController::kDarkModeKey, true);
    vexalo::settingsController().loadSettings(std::move(store));
  }

  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

 private:
  QTemporaryDir preferences_;
};

QUICK_TEST_MAIN_WITH_SETUP(vexalo_qml, Setup)

#include "tst_main.moc"
