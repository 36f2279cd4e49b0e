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

    property int openings: 0

    function open() {
        return maker.createObject(owner)
    }

    // The address a document is opened under: the file's, with a query that
    // differs at every opening (the file name stays the same). Qt Quick keeps
    // page images by address, and in Qt 6.4 an image request cancelled when
    // a page closed while drawing stays in that cache as "loading" for good:
    // the next opening of the same file under the same address would wait
    // for it and never show those pages.
    function sourceFor(fileUrl) {
        if (fileUrl.toString().length === 0)
            return fileUrl
        ++openings
        return fileUrl.toString() + "?opening=" + openings
    }

    function release(document) {
        if (document)
            document.destroy(releaseDelay)
    }
}
