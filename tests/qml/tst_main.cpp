// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "reading/pdf_open_check.h"
#include "accessibility/keyboard_activation.h"
#include "bridges/disk_usage_bridge.h"
#include "settings/settings_controller.h"
#include "test_database.h"
#include "test_file_manager.h"
#include "test_files.h"
#include "test_types.h"
#include "theme/fonts.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

// Prepares what the program's main prepares, except that the settings live in
// a temporary store (the tests switch the UI language and must leave the
// user's own preferences alone) and that the run works in a temporary
// directory holding a fresh copy of the program's database, opened as the
// screens' connection, so the screens' store queries work without an engine.
class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    vexalo::fonts::registerApplicationFonts();
    // The helper of this build opens PDFs before the viewer does.
    vexalo::PdfOpenCheck::setHelperPath(QStringLiteral(VEXALO_PDF_CHECK));
    vexalo::KeyboardActivation::install(*QCoreApplication::instance());
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    auto store = std::make_unique<QSettings>(
        preferences_.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    // The theme mode is read once per run, so the dark theme has a run of its own.
    if (qEnvironmentVariableIsSet("VEXALO_TEST_DARK_MODE"))
      store->setValue(vexalo::SettingsController::kDarkModeKey, true);
    vexalo::settingsController().loadSettings(std::move(store));
    fileManager_ = std::make_unique<vexalo::testing::TestFileManager>();
    if (!vexalo::testing::TestDatabase::prepare(workingDirectory_.path())) {
      std::fprintf(stderr, "could not prepare the test database in %s\n",
                   qPrintable(workingDirectory_.path()));
      std::exit(1);
    }
    // The disk use is measured as after the engine's startup, once the
    // store is in place.
    vexalo::DiskUsageBridge::instance().start();
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    vexalo::testing::registerSharedTestTypes();
    qmlRegisterSingletonType<vexalo::testing::TestFiles>(
        "VexaloTest", 1, 0, "TestFiles",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new vexalo::testing::TestFiles; });
    qmlRegisterSingletonInstance("VexaloTest", 1, 0, "TestFileManager", fileManager_.get());
  }

 private:
  std::unique_ptr<vexalo::testing::TestFileManager> fileManager_;
  QTemporaryDir preferences_;
  QTemporaryDir workingDirectory_;
};

int main(int argc, char** argv) {
  // A widgets application, as the program is, so that the native save dialog
  // can be shown when no test answers it.
  QApplication app(argc, argv);
  Setup setup;
  return quick_test_main_with_setup(argc, argv, "vexalo_qml", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_main.moc"
