// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Pdf
import Vexalo

// The page that shows a PDF attachment: the pages of the document filling the
// page under a toolbar with what a desktop reader offers (paging, zoom, fit to
// width, search with highlighted hits, copying the selected text), and the
// black back arrow over the top start corner. A file is first opened by a
// helper process (PdfOpenCheck) and only handed to the viewer when that
// worked, so a file that would keep PDFium busy cannot freeze the window. A
// file that is missing (or lies outside the storage folder) or that cannot be
// read says so, and one locked by a password asks for it. The page of a file
// is kept when the page closes and offered back the next time.
//
// This page holds the state its parts share (the document, the page shown,
// the zoom, the kept page) and composes them: PdfToolbar (with PdfSearchBar),
// PdfPagesView under it with PdfTextSelection over it, PdfSearch,
// PdfDocumentNotice (with PdfPasswordPrompt), PdfContinueOffer and
// PdfShortcuts.
Item {
    id: page

    // The attachment's stored path ("/storage/contents/12/book.pdf").
    property string filePath
    // The content's title, shown in the toolbar.
    property string title
    // The content the file belongs to: a missing or damaged file is offered
    // for downloading again (0: not offered).
    property var contentId: 0
    // The engine facade; tests hand in their own.
    property QtObject engine: Engine

    readonly property PdfDocument document: pdf
    readonly property alias view: viewer
    readonly property bool loaded: pdf.status === PdfDocument.Ready && pdf.pageCount > 0
    // "missing" (no stored file), "none" (still opening), "open", "damaged"
    // or "password".
    readonly property string documentState: {
        if (loaded)
            return "open"
        if (check.source.toString().length === 0)
            return "missing"
        switch (check.outcome) {
        case PdfOpenCheck.Damaged:
            return "damaged"
        case PdfOpenCheck.NeedsPassword:
            return "password"
        case PdfOpenCheck.Opened:
            if (pdf.status === PdfDocument.Error)
                return viewer.renderer.needsPassword(pdf) ? "password" : "damaged"
            // Opened, but without a page to show.
            return pdf.status === PdfDocument.Ready ? "damaged" : "none"
        }
        return "none"
    }
    readonly property int pageCount: loaded ? pdf.pageCount : 0
    // One-based; 0 while no document is shown.
    readonly property int pageNumber: loaded ? viewer.currentPage + 1 : 0
    readonly property real zoom: viewer.renderScale
    // "auto" (fit to width, but no larger than a comfortable size), "width",
    // or "custom" once the user zooms; the first two follow the window.
    property string zoomMode: "auto"
    readonly property int hitCount: finder.count
    // Zero-based index of the hit shown, -1 when none.
    readonly property int currentHit: finder.current
    // The page kept from the last visit to this file (0: none).
    property int keptPage: 0

    // The longest side of any page, in points: a large-format page (a map,
    // a poster) may be zoomed out further, and in less far, than a book's.
    readonly property real longestPageSide: loaded ? Math.max(pdf.maxPageWidth, pdf.maxPageHeight) : 842
    // Down to a page 200 pixels long, up to one 65,536 pixels long (the
    // coordinates of the scrolling surface stay exact to well under a
    // pixel), within the usual 25 % to 600 %.
    readonly property real minimumZoom: Math.min(0.25, 200 / longestPageSide)
    readonly property real maximumZoom: Math.max(minimumZoom, Math.min(6, 65536 / longestPageSide))
    readonly property real zoomStep: 1.25
    readonly property real autoZoomLimit: 1.5

    // The room under the toolbar, and the height of the whole document at
    // the current zoom as the view stacks its pages, counted only as far as
    // that room (a long book stops after a few pages).
    readonly property real viewRoom: Math.max(0, height - toolbar.height)
    // What stays free above and below a document shorter than the room.
    readonly property real documentMargin: Math.max(0, Math.floor((viewRoom - documentHeight - 4) / 2))
    readonly property real documentHeight: {
        if (!loaded)
            return viewRoom
        let total = 0
        for (let i = 0; i < pageCount && total <= viewRoom; ++i)
            total += viewer.pointSizeOf(i).height * viewer.renderScale + (i > 0 ? viewer.spacing : 0)
        return total
    }

    function goToPage(number) {
        if (!loaded || isNaN(number))
            return
        const target = Math.max(1, Math.min(pageCount, Math.round(number)))
        // The top of the page, as readers do, rather than the offset into
        // the page that was shown. The view frames the location with a
        // 10-pixel margin: aim 10 pixels in.
        const inset = 10 / viewer.renderScale
        viewer.goToLocation(target - 1, Qt.point(inset, inset), 0)
    }
    function nextPage() { goToPage(pageNumber + 1) }
    function previousPage() { goToPage(pageNumber - 1) }

    function setZoom(scale) {
        zoomMode = "custom"
        applyScale(scale)
    }
    function zoomIn() { setZoom(zoom * zoomStep) }
    function zoomOut() { setZoom(zoom / zoomStep) }
    function fitWidth() {
        zoomMode = "width"
        applyZoomMode()
    }

    // Searches at once (the field otherwise waits for typing to pause).
    function search(text) {
        toolbar.searchField.text = text
        finder.searchNow(text)
    }
    function nextHit() { finder.step(1) }
    function previousHit() { finder.step(-1) }

    // The text the reader selected last: by dragging over a page, or the
    // whole page shown (Ctrl+A).
    readonly property string selectedText: textSelection.dragged ? textSelection.text : viewer.selectedText

    function copySelection() {
        if (selectedText.length > 0)
            Clipboard.setText(selectedText)
    }
    function selectPage() {
        textSelection.clear()
        viewer.selectAll()
    }

    function applyScale(scale) {
        const bounded = Math.max(minimumZoom, Math.min(maximumZoom, scale))
        if (Math.abs(bounded - viewer.renderScale) > 0.0001)
            viewer.renderScale = bounded
    }
    function widthScale() {
        const pageWidth = viewer.pointSizeOf(0).width
        // Room for the vertical scroll bar and a margin on each side.
        return pageWidth > 0 ? (viewer.width - 40) / pageWidth : 1
    }
    // The view lays its pages out (and draws them) only once the zoom the
    // document opens at is known: a page drawn first at some default scale
    // could take gigabytes for a large-format page.
    function applyZoomMode() {
        if (!loaded || viewer.width <= 0)
            return
        if (zoomMode === "width")
            applyScale(widthScale())
        else if (zoomMode === "auto")
            applyScale(Math.min(widthScale(), autoZoomLimit))
        viewer.ready = true
    }

    // One log line for a file that does not open, with the cause.
    property string reportedState: ""
    function reportDocumentState() {
        if (documentState === reportedState)
            return
        reportedState = documentState
        if (documentState === "password")
            notice.passwordPrompt.takeFocus()
        if (documentState !== "damaged")
            return
        const cause = check.outcome === PdfOpenCheck.Damaged ? check.failure : viewer.renderer.failureOf(pdf)
        log.write("PDF could not be opened: " + filePath + ": " + cause)
    }
    function submitPassword(text) {
        // The helper tries it first; the document opens with it once it fits.
        check.tryPassword(text)
    }
    // Looks for the stored file again (it may have come back since) and has
    // it checked before the viewer opens it.
    function openFile() {
        // (QtPdf warns when given an empty address it already has.)
        if (pdf.source.toString().length > 0)
            pdf.source = ""
        pdf.password = ""
        reportedState = ""
        // Checked anew even when the path is the same (a file downloaded
        // again); the kept verdict of an unchanged file still holds.
        check.source = ""
        check.source = StoredFiles.attachmentUrl(filePath)
    }

    function offerResume() {
        if (!loaded || keptPage <= 1 || keptPage > pageCount || resume.offered)
            return
        resume.offered = true
        resumeOffer.offer(keptPage)
    }
    // Forgets page 1, and leaves a kept page alone when this visit never
    // left the first page (opening and closing a book loses nothing).
    function keepPosition() {
        if (!resume.moved || filePath.length === 0)
            return
        SettingsController.setReadingPosition(filePath, resume.lastPage > 1 ? resume.lastPage : undefined)
    }

    // Whatever the theme, the page stays light: the back arrow is black.
    Universal.theme: Universal.Light

    Component.onCompleted: {
        if (check.source.toString().length === 0)
            openFile()
        const kept = Number(SettingsController.readingPosition(filePath))
        keptPage = Number.isInteger(kept) && kept > 1 ? kept : 0
        offerResume()
    }

    onPageNumberChanged: {
        if (pageNumber <= 0)
            return
        if (pageNumber > 1)
            resume.moved = true
        resume.lastPage = pageNumber
        if (resume.moved)
            keepTimer.restart()
    }

    QtObject {
        id: resume
        property bool offered: false
        property bool moved: false
        property int lastPage: 0
    }

    // The position is also kept once the reader settles on a page, so a
    // window closed without leaving the page keeps it too.
    Timer {
        id: keepTimer
        interval: 1000
        onTriggered: page.keepPosition()
    }

    // Handed back on close rather than deleted with the page (see PdfDocuments).
    readonly property PdfDocument pdf: PdfDocuments.open()
    Component.onDestruction: {
        keepPosition()
        PdfDocuments.release(pdf)
    }
    onFilePathChanged: if (pdf) openFile()

    PdfOpenCheck {
        id: check
        objectName: "openCheck"
        // Only a file the helper opened reaches PDFium in this process.
        onOutcomeChanged: {
            if (outcome !== PdfOpenCheck.Opened)
                return
            page.pdf.password = password
            page.pdf.source = source
        }
    }

    onLoadedChanged: {
        if (loaded) {
            Qt.callLater(applyZoomMode)
            // Once the page count has followed.
            Qt.callLater(offerResume)
        } else {
            viewer.ready = false
        }
    }
    onDocumentStateChanged: Qt.callLater(reportDocumentState)

    LogWriter {
        id: log
    }

    // First in the item tree, so Tab walks from the arrow into the toolbar;
    // it draws above everything (z).
    BackArrow {
        objectName: "backArrow"
        color: "black"
    }

    // Behind the pages, the grey desktop readers use so that page edges show.
    Rectangle {
        anchors.fill: parent
        color: "#e4e4e4"
    }

    PdfPagesView {
        id: viewer
        objectName: "pdfView"
        // A document shorter than the room stands in its middle, with
        // nothing below its last page that looks like more to come.
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.topMargin: page.documentMargin
        anchors.bottomMargin: page.documentMargin
        document: page.pdf
        visible: page.loaded
        onPageFailed: (index, reason) => log.write("PDF page could not be drawn: " + page.filePath + ": page "
                                                   + (index + 1) + ": " + reason)
        // A document is laid out as its author made it: the Arabic interface
        // mirrors the toolbar, never the pages.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        onWidthChanged: page.applyZoomMode()

        // Desktop readers select text when the mouse drags and scroll with
        // the wheel: the surface's flicking is turned off and the wheel
        // scrolls here; Ctrl with the wheel zooms.
        WheelHandler {
            target: null
            onWheel: (event) => {
                if (!(event.modifiers & Qt.ControlModifier))
                    page.scrollBy(event)
                else if (event.angleDelta.y > 0)
                    page.zoomIn()
                else if (event.angleDelta.y < 0)
                    page.zoomOut()
            }
        }
    }
    // Selecting text with the mouse, over the pages.
    PdfTextSelection {
        id: textSelection
        anchors.fill: viewer
        view: viewer
    }

    // The scrolling surface of the pages.
    readonly property Flickable pages: viewer.pages
    Binding {
        target: page.pages
        property: "interactive"
        value: false
    }
    Timer {
        id: wheelSettled
        interval: 150
        onTriggered: page.pages.ScrollBar.vertical.active = false
    }
    function scrollBy(event) {
        // Pixels when the device gives them (touchpads), else three lines of
        // 20 pixels a notch, as desktop readers scroll.
        let dx = event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 120 * 60
        let dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 60
        if (event.modifiers & Qt.ShiftModifier) {
            dx = dx || dy
            dy = 0
        }
        // The scroll bar shows while the wheel turns.
        pages.ScrollBar.vertical.active = true
        wheelSettled.restart()
        viewer.scrollBy(-dx, -dy)
    }

    PdfSearch {
        id: finder
        view: viewer
    }

    PdfToolbar {
        id: toolbar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        page: page
        search: finder
    }

    PdfDocumentNotice {
        id: notice
        anchors.centerIn: parent
        anchors.verticalCenterOffset: toolbar.height / 2
        width: Math.min(parent.width - 80, 460)
        page: page
    }

    PdfContinueOffer {
        id: resumeOffer
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        z: 10
        onAccepted: page.goToPage(page.keptPage)
    }

    PdfShortcuts {
        page: page
        toolbar: toolbar
    }
}
