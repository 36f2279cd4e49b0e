// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPdfDocument>
#include <QString>

namespace vexalo {

// Why a PDF did not open, in words for the log ("invalid file format",
// "incorrect password", ...). Shared by the viewer and the helper that opens
// a file first, so that both write the same causes.
QString describePdfError(QPdfDocument::Error error);

// The same for a document that loaded: PDFium reports one without a single
// page as no error. Empty when the document has pages.
QString describePdfFailure(const QPdfDocument& document);

}  // namespace vexalo
