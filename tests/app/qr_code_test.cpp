// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "sharing/qr_code_item.h"

using namespace vexalo;

namespace {

// What a camera reads: the symbol's bytes, decoded by zbar as they are.
QByteArray decode(const QImage& image) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("code.png"));
  // A white ground behind the transparent background, as on screen.
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  // The painter is a temporary, so it has finished with the image by the end of this statement,
  // before the image is saved.
  QPainter(&flat).drawImage(0, 0, image);
  // An empty result, here or after a timeout, equals none of the links, so the caller's comparison
  // fails.
  if (!flat.save(file)) return {};
  QProcess zbar;
  // The options leave out status lines and the symbol type prefix, and keep the bytes from being
  // converted to another character set.
  zbar.start(QStringLiteral("zbarimg"),
             {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), file});
  if (!zbar.waitForFinished(20000)) return {};
  QByteArray out = zbar.readAllStandardOutput();
  // A closing line break comes from zbarimg's output, not from the link, so one is cut.
  if (out.endsWith('\n')) out.chop(1);
  return out;
}

// zbarimg is a separate program looked up on the PATH; the tests that need it are skipped where it
// is not installed.
bool haveZbar() { return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(); }

// The Arabic letters take two bytes each in UTF-8, so this link shows whether text outside ASCII
// survives the code.
const QString kArabicLink = QStringLiteral(
    "http://127.0.0.1:8470/de/muslims?content_lang=ar&real_lang=de&real_lang_name="
    "\u0627\u0644\u0623\u0644\u0645\u0627\u0646\u064A\u0629");

}  // namespace

TEST(QrCode, RenderedCodesReadBackAsTheirLinks) {
  if (!haveZbar()) GTEST_SKIP() << "zbarimg is missing (scripts/setup installs zbar-tools)";
  const QStringList links = {
      QStringLiteral("http://127.0.0.1:8470/en"),
      QStringLiteral("http://127.0.0.1:8470/en/content/123"),
      kArabicLink,
      QStringLiteral("http://127.0.0.1:8470/fr/discover-islam/7?desired_lang=ar"),
  };
  for (const QString& link : links) {
    const auto modules = encodeQrCode(link);
    ASSERT_TRUE(modules) << link.toStdString();
    // With a margin of 10 on each side, the modules share 130 and 180 pixels.
    for (const int side : {150, 200}) {
      const QImage image = renderQrCode(*modules, side, 10, QColor(0x0A, 0x82, 0x70));
      EXPECT_EQ(decode(image), link.toUtf8()) << link.toStdString() << " at " << side;
    }
  }
}

TEST(QrCode, ModulesMeetWithoutGaps) {
  // A symbol drawn at a size that is not a whole multiple of its modules:
  // every pixel inside a dark 2x2 block of modules is fully coloured.
  const auto modules = encodeQrCode(QStringLiteral("http://127.0.0.1:8470/en"));
  ASSERT_TRUE(modules);
  // Leaves 157 - 20 = 137 pixels for the modules.
  const int side = 157, margin = 10;
  const QImage image = renderQrCode(*modules, side, margin, QColor(0x0A, 0x82, 0x70));
  // If the symbol has 25 modules, one is 137 / 25 = 5.48 pixels wide. The ring then spans 38.36
  // pixels, and the loop checks x from 10 to 46, stopping short of the ring's right edge.
  const double module = double(side - 2 * margin) / modules->size;
  // The finder pattern's outer ring: its top row is 7 dark modules in a row.
  for (int x = margin; x < margin + int(7 * module) - 1; ++x)
    EXPECT_EQ(image.pixelColor(x, margin + 1), QColor(0x0A, 0x82, 0x70)) << x;
  // The pixel at (5, 5) lies in the margin, which must stay transparent.
  EXPECT_EQ(image.pixelColor(margin / 2, margin / 2).alpha(), 0);
}

TEST(QrCode, TooLongForAnySymbolGivesNothing) {
  // The largest QR symbol holds 2953 bytes, so 3000 lower case letters cannot fit. The result must
  // be empty, not a code for a shortened link.
  EXPECT_FALSE(encodeQrCode(QString(3000, QLatin1Char('x'))));
}

TEST(QrDialog, TheDialogOnScreenReadsBackAsTheLink) {
  if (!haveZbar()) GTEST_SKIP() << "zbarimg is missing (scripts/setup installs zbar-tools)";
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(R"(
      import QtQuick
      import QtQuick.Controls
      import Vexalo
      ApplicationWindow {
          property string link
          width: 800; height: 900; visible: true
          color: "white"
          RootNavigator { id: root; anchors.fill: parent }
          function openDialog() { return UiUtils.showQRDialog(link) }
      })",
                    QUrl());
  // The link is set during creation, so it is in place before openDialog reads it.
  std::unique_ptr<QObject> object(component.createWithInitialProperties({{"link", kArabicLink}}));
  ASSERT_TRUE(object) << component.errorString().toStdString();
  auto* window = qobject_cast<QQuickWindow*>(object.get());
  ASSERT_TRUE(window);
  QVariant dialog;
  // A QML function called by name returns its value as a QVariant, here holding the dialog's
  // object pointer.
  QMetaObject::invokeMethod(window, "openDialog", Q_RETURN_ARG(QVariant, dialog));
  ASSERT_TRUE(dialog.value<QObject*>());
  // Let the dialog open and paint.
  QElapsedTimer clock;
  clock.start();
  // opened becomes true once the opening transition has ended, so the events are run until then,
  // for five seconds at most.
  while (!dialog.value<QObject*>()->property("opened").toBool() && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  // The whole window is grabbed; zbarimg finds the code inside it.
  EXPECT_EQ(decode(window->grabWindow()), kArabicLink.toUtf8());
}
