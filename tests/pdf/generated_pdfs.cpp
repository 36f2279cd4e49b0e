// SPDX-License-Identifier: GPL-3.0-or-later
#include "generated_pdfs.h"

namespace vexalo::testing {

// Builds small PDF files in memory: the document functions below list object bodies, and pdfOf
// adds the numbering, cross-reference table and trailer. An object's place in the list is its
// number, so a reference such as 2 0 R must match that order, and the catalog must come first
// because the trailer's Root is fixed to 1 0 R. Offsets are taken from the output just before each
// object is appended.
QByteArray pdfOf(const std::vector<QByteArray>& objects) {
  QByteArray out = "%PDF-1.4\n";
  std::vector<qsizetype> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype table = out.size();
  // Entry 0 heads the free list and counts too: five objects give "0 6" here and Size 6 below.
  out += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
  // PDF readers find entries by position, so each takes exactly 20 bytes: ten digits, then ten
  // more ending in a space and a newline.
  for (qsizetype offset : offsets)
    out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  out += "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1)) +
         " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
  return out;
}

QByteArray largeFormatPdf() {
  QByteArray content = "0 0 1 RG 20 w 10 10 14380 14380 re S 1 0 0 RG 4 w ";
  // Runs from 100 to 14300, 143 lines each way.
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

QByteArray selfReferencingPdf() {
  return pdfOf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [2 0 R] /Count 0 >>",
  });
}

QByteArray loopingPageTreePdf() {
  return pdfOf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [2 0 R] /Count 5 >>",
  });
}

}  // namespace vexalo::testing
