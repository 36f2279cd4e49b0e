// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <vector>

#include "accessibility/keyboard_activation.h"
#include "reading/pdf_open_check.h"
#include "generated_pdfs.h"
#include "process_memory.h"
#include "settings/settings_controller.h"
#include "test_types.h"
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

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

// What a test reads of its own process: the resident memory, from the
// kernel's own account, to hold the reader to a bound; and files the program
// writes, such as its log.
class TestProcess : public QObject {
  Q_OBJECT

 public:
  // Megabytes resident now, and at most since the last resetPeak().
  Q_INVOKABLE double residentMegabytes() const { return vexalo::testing::residentMegabytes(); }
  Q_INVOKABLE double peakMegabytes() const { return vexalo::testing::peakResidentMegabytes(); }
  Q_INVOKABLE bool resetPeak() const { return vexalo::testing::resetPeakResident(); }
  Q_INVOKABLE QString readText(const QString& path) const { return QString::fromUtf8(readFile(path)); }
  // Puts the bytes of `from` (relative to the working directory) in `to`, as
  // a file replaced by a new download would be.
  Q_INVOKABLE bool replaceFile(const QString& to, const QString& from) const {
    return (!QFile::exists(to) || QFile::remove(to)) && copyFile(from, to);
  }
  Q_INVOKABLE bool removeFile(const QString& path) const { return QFile::remove(path); }
};

// Prepares what the program's main prepares, with the preferences in a
// temporary store (the tests keep reading positions there) and a temporary
// working directory made current, whose storage folder holds the attachments
// the PDF page opens:
//   storage/contents/1/book.pdf    the generated 12-page book
//   storage/contents/1/broken.pdf  bytes that are no PDF
//   outside.pdf                    the same book beside the storage folder,
//                                  which no stored path may reach
//   storage/contents/2/...         files that are there but cannot be read:
//                                  empty.pdf, truncated.pdf (the book's first
//                                  third), page.pdf (a web page),
//                                  self-referencing.pdf (a page tree that
//                                  holds itself), looping.pdf (the same,
//                                  counting five pages: PDFium's loader
//                                  follows it round for minutes)
//   storage/contents/3/locked.pdf  the book locked by the password "sesame"
//   storage/contents/4/map.pdf     one page of 14400 x 14400 points
class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    vexalo::fonts::registerApplicationFonts();
    vexalo::PdfOpenCheck::setHelperPath(QStringLiteral(VEXALO_PDF_CHECK));
    // Enter presses the focused button, as in the program.
    vexalo::KeyboardActivation::install(*QCoreApplication::instance());
    QQuickStyle::setStyle(QStringLiteral("Universal"));
    vexalo::settingsController().loadSettings(std::make_unique<QSettings>(
        preferences_.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat));

    const QString root = workingDirectory_.path();
    const QByteArray book = readFile(QStringLiteral(VEXALO_PDF_BOOK));
    const bool ready =
        QDir::setCurrent(root) &&
        copyFile(QStringLiteral(VEXALO_PDF_BOOK), root + "/storage/contents/1/book.pdf") &&
        copyFile(QStringLiteral(VEXALO_PDF_BOOK), root + "/outside.pdf") &&
        writeFile(root + "/storage/contents/1/broken.pdf", "%PDF-1.4\nthis is not a document\n") &&
        writeArabicDocument(root + "/storage/contents/1/arabic.pdf") &&
        writeFile(root + "/storage/contents/2/empty.pdf", "") &&
        writeFile(root + "/storage/contents/2/truncated.pdf",
                  book.left(book.size() / 3)) &&
        writeFile(root + "/storage/contents/2/page.pdf",
                  "<!DOCTYPE html>\n<html><head><title>Not found</title></head><body>404</body></html>\n") &&
        writeFile(root + "/storage/contents/2/self-referencing.pdf", vexalo::testing::selfReferencingPdf()) &&
        writeFile(root + "/storage/contents/2/looping.pdf", vexalo::testing::loopingPageTreePdf()) &&
        copyFile(QStringLiteral(VEXALO_PDF_LOCKED), root + "/storage/contents/3/locked.pdf") &&
        writeFile(root + "/storage/contents/4/map.pdf", vexalo::testing::largeFormatPdf());
    if (!ready) {
      std::fprintf(stderr, "could not prepare the PDF fixtures in %s\n", qPrintable(root));
      std::exit(1);
    }
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    vexalo::testing::registerSharedTestTypes();
    qmlRegisterSingletonInstance("VexaloPdfTest", 1, 0, "TestProcess", &process_);
  }

 private:
  QTemporaryDir preferences_;
  QTemporaryDir workingDirectory_;
  TestProcess process_;
};

QUICK_TEST_MAIN_WITH_SETUP(vexalo_pdf, Setup)

#include "tst_main.moc"
