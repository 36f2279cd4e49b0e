// SPDX-License-Identifier: GPL-3.0-or-later
// vexalo-pdf-check FILE: opens a PDF the way the viewer would and says on
// standard output whether it opened, one line:
//   opened <pages>      the document opened
//   password            it needs a password (or the one given is wrong)
//   damaged <cause>     it cannot be opened, and why
// A password, if any, comes as the first line of standard input (never on the
// command line, where other users of the computer could read it).
//
// The program runs this before it hands a file to PDFium in its own process:
// a damaged file can keep PDFium's loader busy for minutes (a page tree that
// holds itself) or make it allocate without end, and PDFium holds one lock for
// the whole process while it loads. Here only this short-lived process is
// stuck; it is bounded in memory and processor time, and the program ends it
// after a few seconds.
#include <QCoreApplication>
#include <QPdfDocument>
#include <QString>
#include <cstdio>
#include <iostream>
#include <string>

#include "pdf_failure.h"
#include "process_limits.h"

namespace {

// Far above what opening any sound document takes (the program, Qt and PDFium
// take about a tenth of it), far below what would trouble the computer.
constexpr std::uint64_t kMemoryLimit = std::uint64_t(1) << 30;
// The program gives up after 5 seconds; this ends the helper on its own
// should the program be gone.
constexpr unsigned kProcessorSeconds = 10;

int answer(const QString& line) {
  std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  vexalo::limitOwnResources(kMemoryLimit, kProcessorSeconds);
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: vexalo-pdf-check FILE (a password on standard input)\n");
    return 2;
  }
  std::string password;
  std::getline(std::cin, password);

  QPdfDocument document;
  if (!password.empty()) document.setPassword(QString::fromStdString(password));
  const QPdfDocument::Error error = document.load(arguments.at(1));
  if (error == QPdfDocument::Error::IncorrectPassword) return answer(QStringLiteral("password"));
  const QString failure = error == QPdfDocument::Error::None ? vexalo::describePdfFailure(document)
                                                             : vexalo::describePdfError(error);
  if (!failure.isEmpty()) return answer(QStringLiteral("damaged ") + failure);
  // The first page's size is read too: it walks the page tree to that page.
  if (document.pagePointSize(0).isEmpty()) return answer(QStringLiteral("damaged the first page cannot be read"));
  return answer(QStringLiteral("opened %1").arg(document.pageCount()));
}
