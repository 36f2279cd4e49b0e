#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "settings/settings_controller.h"
#include "theme/fonts.h"

Q_IMPORT_QML_PLUGIN(VexaloPlugin)

namespace {
bool copyFile(const QString& from, const QString& to) {
  return QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::copy(from, to);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
         file.write(bytes) == bytes.size();
}
// A two-page document written in Arabic, drawn by Qt (shaped right to
// left, the font embedded with its text mapping): the phrase on page 1, the
// word "الزكاة" on page 2 only.
bool writeArabicDocument(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(72);
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  QFont font(QStringLiteral("Janna-LT"));
  font.setPixelSize(24);
  painter.setFont(font);
  const QRect line(72, 100, 451, 40);
  painter.drawText(line, Qt::AlignRight, QStringLiteral("بسم الله الرحمن الرحيم"));
  writer.newPage();
  painter.drawText(line, Qt::AlignRight, QStringLiteral("باب الزكاة"));
  return painter.end();
}
}  // namespace

// Prepares what the program's main prepares, with the preferences in a
// temporary store (the tests keep reading positions there) and a temporary
// working directory made current, whose storage folder holds the attachments
// the PDF page opens:
//   storage/contents/1/book.pdf    the generated 12-page book
//   storage/contents/1/broken.pdf  bytes that are no PDF
//   outside.pdf                    the same book beside the storage folder,
//                                  which no stored path may reach
class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    vexalo::fonts::registerApplicationFonts();
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    vexalo::settingsController().loadSettings(std::make_unique<QSettings>(
        preferences_.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat));

    const QString root = workingDirectory_.path();
    const bool ready =
        QDir::setCurrent(root) &&
        copyFile(QStringLiteral(VEXALO_PDF_BOOK), root + "/storage/contents/1/book.pdf") &&
        copyFile(QStringLiteral(VEXALO_PDF_BOOK), root + "/outside.pdf") &&
        writeFile(root + "/storage/contents/1/broken.pdf", "%PDF-1.4\nthis is not a document\n") &&
        writeArabicDocument(root + "/storage/contents/1/arabic.pdf");
    if (!ready) {
      std::fprintf(stderr, "could not prepare the PDF fixtures in %s\n", qPrintable(root));
      std::exit(1);
    }
  }

  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

 private:
  QTemporaryDir preferences_;
  QTemporaryDir workingDirectory_;
};

QUICK_TEST_MAIN_WITH_SETUP(vexalo_pdf, Setup)

#include "tst_main.moc"
