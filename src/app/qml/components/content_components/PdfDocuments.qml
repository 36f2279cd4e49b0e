pragma Singleton
import QtQuick
import QtQuick.Pdf

// Owns the documents of the PDF pages. QtPdf 6.4 draws page images on Qt
// Quick's image reader thread through a plain pointer to the document, so a
// document deleted together with its page while a page is still being drawn
// crashes the program (closing a book right after opening or scrolling it).
// A page takes its document from here and hands it back when it closes; the
// document is deleted only after a grace period, once the images that asked
// for draws are gone and no draw can still be running.
QtObject {
    id: owner

    // Far longer than drawing one page takes.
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
