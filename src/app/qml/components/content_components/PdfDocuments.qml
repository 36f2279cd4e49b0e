// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQuick
import QtQuick.Pdf

// Owns the documents of the PDF pages. A page takes its document from here
// and hands it back when it closes; the document is deleted after a grace
// period rather than with the page, because the page's search model,
// selections and link models go after the page's own destruction handler
// and must not find their document already gone.
QtObject {
    id: owner

    readonly property int releaseDelay: 10000

    readonly property Component maker: Component {
        PdfDocument {}
    }

    function open() {
        return maker.createObject(owner)
    }

    function release(document) {
        if (document)
            document.destroy(releaseDelay)
    }
}
