// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf_failure.h"

namespace vexalo {

// Puts QPdfDocument errors into fixed, untranslated phrases: one function maps an error code, the
// other checks a document's own state and leaves the wording of real errors to the first.
QString describePdfError(QPdfDocument::Error error) {
  switch (error) {
    case QPdfDocument::Error::None:
      return QStringLiteral("no error");
    case QPdfDocument::Error::DataNotYetAvailable:
      return QStringLiteral("data not yet available");
    case QPdfDocument::Error::FileNotFound:
      return QStringLiteral("file not found");
    case QPdfDocument::Error::InvalidFileFormat:
      return QStringLiteral("invalid file format");
    case QPdfDocument::Error::IncorrectPassword:
      return QStringLiteral("incorrect password");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
      return QStringLiteral("unsupported security scheme");
    // Shares the final return with values outside the enumerators; without a default label,
    // compilers can warn about an unlisted one.
    case QPdfDocument::Error::Unknown:
      break;
  }
  return QStringLiteral("unknown error");
}

QString describePdfFailure(const QPdfDocument& document) {
  // Pages are counted only when no error is set, so a failed load keeps its own cause.
  if (document.error() == QPdfDocument::Error::None)
    return document.pageCount() > 0 ? QString() : QStringLiteral("the document has no pages");
  return describePdfError(document.error());
}

}  // namespace vexalo
