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

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF file of the given objects (numbered from 1, the first the catalog),
// with a correct cross-reference table.
QByteArray pdfOf(const std::vector<QByteArray>& objects) {
  QByteArray out = "%PDF-1.4\n";
  std::vector<qsizetype> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype table = out.size();
  out += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
  for (qsizetype offset : offsets)
    out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  out += "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1)) +
         " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
  return out;
}

// One page of 14400 x 14400 points (the largest PDF allows, 5 metres a
// side, as maps and posters have): a frame, a red grid every 100 points, so
// that any part of it seen at any zoom shows red lines, and a few words.
QByteArray largeFormatPdf() {
  QByteArray content = "0 0 1 RG 20 w 10 10 14380 14380 re S 1 0 0 RG 4 w ";
  for (int at = 100; at < 14400; at += 100) {
    const QByteArray n = QByteArray::number(at);
    content += n + " 0 m " + n + " 14400 l S 0 " + n + " m 14400 " + n + " l S ";
  }
  content +=
      "BT /F1 400 Tf 200 13800 Td (North west corner) Tj ET "
      "BT /F1 400 Tf 6400 7200 Td (Middle of the map) Tj ET";
  return pdfOf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 14400 14400] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  });
}

// A page tree whose only child is itself, counting no page.
QByteArray selfReferencingPdf() {
  return pdfOf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [2 0 R] /Count 0 >>",
  });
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
  Q_INVOKABLE double residentMegabytes() const { return status("VmRSS:"); }
  Q_INVOKABLE double peakMegabytes() const { return status("VmHWM:"); }
  Q_INVOKABLE QString readText(const QString& path) const { return QString::fromUtf8(readFile(path)); }
  Q_INVOKABLE bool resetPeak() const {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
  }

 private:
  static double status(const char* field) {
    for (const QByteArray& line : readFile(QStringLiteral("/proc/self/status")).split('\n')) {
      if (line.startsWith(field))
        return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
  }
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
//                                  holds itself)
//   storage/contents/3/locked.pdf  the book locked by the password "sesame"
//   storage/contents/4/map.pdf     one page of 14400 x 14400 points
class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    vexalo::fonts::registerApplicationFonts();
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
        writeFile(root + "/storage/contents/2/self-referencing.pdf", selfReferencingPdf()) &&
        copyFile(QStringLiteral(VEXALO_PDF_LOCKED), root + "/storage/contents/3/locked.pdf") &&
        writeFile(root + "/storage/contents/4/map.pdf", largeFormatPdf());
    if (!ready) {
      std::fprintf(stderr, "could not prepare the PDF fixtures in %s\n", qPrintable(root));
      std::exit(1);
    }
  }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/"));
    qmlRegisterSingletonInstance("VexaloPdfTest", 1, 0, "TestProcess", &process_);
  }

 private:
  QTemporaryDir preferences_;
  QTemporaryDir workingDirectory_;
  TestProcess process_;
};

QUICK_TEST_MAIN_WITH_SETUP(vexalo_pdf, Setup)

#include "tst_main.moc"
