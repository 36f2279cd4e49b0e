// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PDF files written byte by byte, for the tests and the benchmark of the PDF
// reader: documents that ghostscript would not make (a page of the largest
// size PDF allows, page trees that hold themselves).
#include <QByteArray>
#include <vector>

namespace vexalo::testing {

// A PDF file of the given objects (numbered from 1, the first the catalog),
// with a correct cross-reference table.
QByteArray pdfOf(const std::vector<QByteArray>& objects);

// One page of 14400 x 14400 points (5 metres a side, as maps and posters
// have): a frame, a red grid every 100 points, so that any part of it seen at
// any zoom shows red lines, and a few words.
QByteArray largeFormatPdf();

// A page tree whose only child is itself, counting no page.
QByteArray selfReferencingPdf();

// A page tree whose only child is itself, counting five pages: PDFium's
// loader follows it round for minutes.
QByteArray loopingPageTreePdf();

}  // namespace vexalo::testing
