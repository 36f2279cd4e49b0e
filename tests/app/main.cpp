// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <QGuiApplication>

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

int main(int argc, char** argv) {
  // Only the embedded fonts are visible, so a font test cannot pass on the
  // strength of the machine's own fonts.
  qputenv("FONTCONFIG_FILE", VEXALO_TEST_FONTCONFIG);
  // Listing the tests at build time happens without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
