// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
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
    readonly property int hitCount: hits.count
    // Zero-based index of the hit shown, -1 when none.
    readonly property int currentHit: hitCount > 0 ? hits.shown : -1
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
        searchField.text = text
        searchDelay.stop()
        startSearch(text)
    }
    function nextHit() { stepHit(1) }
    function previousHit() { stepHit(-1) }

    // The text the reader selected last: by dragging over a page, or the
    // whole page shown (Ctrl+A).
    readonly property string selectedText: dragSelection.dragged ? dragSelection.text : viewer.selectedText

    function copySelection() {
        if (selectedText.length > 0)
            Clipboard.setText(selectedText)
    }
    function selectPage() {
        clearDragSelection()
        viewer.selectAll()
    }

    // The page drawing under `point` of the view.
    function pageImageAt(point) {
        const search = (item) => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "pageDrawing") {
                    const local = child.mapFromItem(viewer, point.x, point.y)
                    if (child.visible && local.x >= 0 && local.y >= 0 && local.x <= child.width && local.y <= child.height)
                        return child
                } else {
                    const found = search(child)
                    if (found)
                        return found
                }
            }
            return null
        }
        return search(viewer)
    }
    function startDragSelection(point) {
        const image = pageImageAt(point)
        if (!image) {
            clearDragSelection()
            return
        }
        dragSelection.parent = image
        dragSelection.pageIndex = image.page
        const local = image.mapFromItem(viewer, point.x, point.y)
        dragSelection.from = local
        dragSelection.to = local
        dragSelection.dragged = true
    }
    function moveDragSelection(point) {
        const image = dragSelection.parent
        if (!image || !dragSelection.dragged)
            return
        dragSelection.to = image.mapFromItem(viewer, point.x, point.y)
    }
    function clearDragSelection() {
        viewer.clearSelection()
        dragSelection.dragged = false
        dragSelection.hold = false
        dragSelection.parent = page
        dragSelection.from = Qt.point(0, 0)
        dragSelection.to = Qt.point(0, 0)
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

    function stepHit(direction) {
        if (searchDelay.running) {
            searchDelay.stop()
            startSearch(searchField.text)
        }
        const count = viewer.searchModel.rowCount()
        if (count === 0)
            return
        if (hits.shown < 0 || hits.shown >= count)
            showHit(direction > 0 ? Math.max(0, firstHitFrom(viewer.currentPage)) : count - 1)
        else
            showHit((hits.shown + direction + count) % count)
    }
    function startSearch(text) {
        // Where the reader is now: the model may move the view to its first
        // result on its own before the results reach us.
        hits.fromPage = viewer.currentPage
        viewer.searchString = text
    }
    function showHit(row) {
        const model = viewer.searchModel
        hits.shown = row
        if (model.currentResult !== row) {
            // The view follows the model's current result by itself.
            model.currentResult = row
        } else {
            // Already the model's current result (a new search starts at
            // the first one): the view has to be sent there.
            const link = model.currentResultLink
            viewer.goToLocation(link.page, link.location, 0)
        }
    }
    // The first hit on or after `pageIndex`, so a search starts where the
    // reader is rather than at the first page; -1 when none (yet: the model
    // searches page by page).
    function firstHitFrom(pageIndex) {
        const model = viewer.searchModel
        const count = model.rowCount()
        for (let row = 0; row < count; ++row) {
            if (model.data(model.index(row, 0), hits.pageRole) >= pageIndex)
                return row
        }
        return -1
    }

    function showFirstHit() {
        if (hits.shown < 0 && hits.count > 0)
            showHit(Math.max(0, firstHitFrom(hits.fromPage)))
    }

    // One log line for a file that does not open, with the cause.
    property string reportedState: ""
    function reportDocumentState() {
        if (documentState === reportedState)
            return
        reportedState = documentState
        if (documentState === "password")
            passwordField.forceActiveFocus()
        if (documentState !== "damaged")
            return
        const cause = check.outcome === PdfOpenCheck.Damaged ? check.failure : viewer.renderer.failureOf(pdf)
        log.write("PDF could not be opened: " + filePath + ": " + cause)
    }
    function submitPassword(text) {
        if (text.length === 0)
            return
        documentNotice.passwordTried = true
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
        chip.offer(L10n.text("Continue at page " + keptPage, "المتابعة من الصفحة " + keptPage))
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
    // Selecting with the mouse: this layer over the view sees the press
    // first without keeping it (links and scroll bars still get their
    // clicks) and takes the drag over once it starts, selecting on the page
    // where it began with a selection of its own.
    Item {
        id: selectionLayer
        anchors.fill: viewer
        DragHandler {
            id: selectionDrag
            target: null
            acceptedDevices: PointerDevice.Mouse | PointerDevice.Stylus
            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (active)
                    page.startDragSelection(centroid.pressPosition)
                else
                    dragSelection.hold = true
            }
            onCentroidChanged: if (active) page.moveDragSelection(centroid.position)
        }
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onTapped: page.clearDragSelection()
        }
        HoverHandler {
            cursorShape: Qt.IBeamCursor
        }
    }
    PdfSelection {
        id: dragSelection
        // Set while a dragged selection stands.
        property bool dragged: false
        property int pageIndex: -1
        document: viewer.document
        page: pageIndex
        renderScale: viewer.renderScale
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        visible: dragged && parent !== null && parent.page === pageIndex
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

    // The search hits, counted as the search model reports them (it may
    // search page by page after the text changes).
    QtObject {
        id: hits
        // QPdfSearchModel's Page role (Qt::UserRole).
        readonly property int pageRole: 256
        property int count: 0
        // The hit the reader was taken to, -1 before any (the model's own
        // current result starts at 0, whether shown or not).
        property int shown: -1
        // The reader's page when the search started.
        property int fromPage: 0
        function recount() {
            count = viewer.searchModel.rowCount()
            if (count === 0) {
                shown = -1
                return
            }
            if (shown >= 0 || viewer.searchString.length === 0)
                return
            // The model searches the pages in order, so the first hit at or
            // after the reader's page is known as soon as it arrives. Shown
            // once the model has handled the new row itself (it moves the
            // view to its own first result).
            if (page.firstHitFrom(fromPage) >= 0) {
                firstHitFallback.stop()
                Qt.callLater(page.showFirstHit)
            } else {
                // None after the reader's page yet: the document's first hit,
                // once no more results have come for a while.
                firstHitFallback.restart()
            }
        }
    }
    Timer {
        id: firstHitFallback
        interval: 1000
        onTriggered: page.showFirstHit()
    }

    Connections {
        target: viewer.searchModel
        function onRowsInserted() { hits.recount() }
        function onRowsRemoved() { hits.recount() }
        function onModelReset() { hits.recount() }
        function onSearchStringChanged() {
            hits.shown = -1
            hits.recount()
        }
    }

    Timer {
        id: searchDelay
        interval: 250
        onTriggered: page.startSearch(searchField.text)
    }

    Rectangle {
        id: toolbar
        objectName: "pdfToolbar"
        // One row when everything fits beside the arrow, two otherwise.
        readonly property bool wide: width >= 1080
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: wide ? 70 : 118
        color: page.Universal.background

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: "#d0d0d0"
        }

        GridLayout {
            anchors.fill: parent
            // The back arrow takes the first 80 pixels of the start side.
            anchors.leftMargin: 80
            anchors.rightMargin: 16
            anchors.topMargin: 13
            anchors.bottomMargin: 13
            // Wide: tools, title, search in one row. Otherwise the tools
            // above, the title beside the search below.
            columns: toolbar.wide ? 3 : 2
            rowSpacing: 4
            columnSpacing: 12

            RowLayout {
                spacing: 4
                Layout.columnSpan: toolbar.wide ? 1 : 2

                PdfToolButton {
                    objectName: "previousPageButton"
                    glyph: "\uf077"
                    name: L10n.text("Previous page", "الصفحة السابقة")
                    enabled: page.pageNumber > 1
                    onClicked: page.previousPage()
                }
                PdfToolButton {
                    objectName: "nextPageButton"
                    glyph: "\uf078"
                    name: L10n.text("Next page", "الصفحة التالية")
                    enabled: page.loaded && page.pageNumber < page.pageCount
                    onClicked: page.nextPage()
                }
                Label {
                    Layout.leftMargin: 4
                    text: L10n.text("Page", "الصفحة")
                    font: AppTheme.current.typography.body
                }
                TextField {
                    id: pageField
                    objectName: "pageField"
                    Layout.preferredWidth: 64
                    enabled: page.loaded
                    text: page.pageNumber > 0 ? String(page.pageNumber) : ""
                    horizontalAlignment: TextInput.AlignHCenter
                    inputMethodHints: Qt.ImhDigitsOnly
                    // Digits only; a number past the last page is taken as
                    // the last page (goToPage keeps it within the book).
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                    selectByMouse: true
                    Accessible.name: L10n.text("Page number", "رقم الصفحة")
                    function restore() {
                        text = Qt.binding(function() { return page.pageNumber > 0 ? String(page.pageNumber) : "" })
                    }
                    onAccepted: {
                        if (text.length > 0)
                            page.goToPage(parseInt(text, 10))
                        restore()
                    }
                    onActiveFocusChanged: {
                        if (activeFocus)
                            selectAll()
                        else
                            restore()
                    }
                    // Escape is the field's own here, not the page's way back.
                    Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Escape
                    Keys.onEscapePressed: {
                        restore()
                        viewer.forceActiveFocus()
                    }
                }
                Label {
                    objectName: "pageCountLabel"
                    text: L10n.text("of " + page.pageCount, "من " + page.pageCount)
                    font: AppTheme.current.typography.body
                }

                ToolSeparator {}

                PdfToolButton {
                    objectName: "zoomOutButton"
                    glyph: "\uf010"
                    name: L10n.text("Zoom out", "تصغير")
                    enabled: page.loaded && page.zoom > page.minimumZoom + 0.001
                    onClicked: page.zoomOut()
                }
                Label {
                    objectName: "zoomLabel"
                    Layout.preferredWidth: 48
                    horizontalAlignment: Text.AlignHCenter
                    text: page.loaded ? Math.round(page.zoom * 100) + "%" : ""
                    font: AppTheme.current.typography.body
                    Accessible.name: L10n.text("Zoom " + text, "التكبير " + text)
                }
                PdfToolButton {
                    objectName: "zoomInButton"
                    glyph: "\uf00e"
                    name: L10n.text("Zoom in", "تكبير")
                    enabled: page.loaded && page.zoom < page.maximumZoom - 0.001
                    onClicked: page.zoomIn()
                }
                PdfToolButton {
                    objectName: "fitWidthButton"
                    glyph: "\uf337"
                    name: L10n.text("Fit to width", "ملاءمة العرض")
                    enabled: page.loaded
                    checkable: true
                    checked: page.zoomMode === "width"
                    onClicked: page.fitWidth()
                }

                ToolSeparator {}

                PdfToolButton {
                    objectName: "copyButton"
                    glyph: "\uf0c5"
                    name: L10n.text("Copy selected text", "نسخ النص المحدد")
                    enabled: page.selectedText.length > 0
                    onClicked: page.copySelection()
                }
            }

            Label {
                objectName: "pdfTitle"
                Layout.fillWidth: true
                Layout.leftMargin: toolbar.wide ? 12 : 4
                Layout.rightMargin: toolbar.wide ? 12 : 0
                text: page.title
                elide: Text.ElideRight
                // Centred between the tools; at the start of its row when
                // the toolbar takes two rows.
                horizontalAlignment: toolbar.wide ? Text.AlignHCenter : Text.AlignLeft
                font: AppTheme.current.typography.bodyStrong
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            RowLayout {
                spacing: 4

                TextField {
                    id: searchField
                    objectName: "searchField"
                    Layout.preferredWidth: 220
                    enabled: page.loaded
                    placeholderText: L10n.text("Search in document", "البحث في المستند")
                    selectByMouse: true
                    Accessible.name: placeholderText
                    onTextChanged: searchDelay.restart()
                    // Enter: next hit; Shift+Enter: the one before.
                    Keys.onReturnPressed: (event) => event.modifiers & Qt.ShiftModifier ? page.previousHit() : page.nextHit()
                    Keys.onEnterPressed: (event) => event.modifiers & Qt.ShiftModifier ? page.previousHit() : page.nextHit()
                    // Escape is the field's own here, not the page's way back.
                    Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Escape
                    Keys.onEscapePressed: {
                        page.search("")
                        viewer.forceActiveFocus()
                    }
                }
                Label {
                    objectName: "hitLabel"
                    Layout.minimumWidth: 72
                    horizontalAlignment: Text.AlignHCenter
                    font: AppTheme.current.typography.body
                    Accessible.role: Accessible.StaticText
                    // Named even while empty, as screen readers list it.
                    Accessible.name: text.length > 0 ? text : L10n.text("Search results", "نتائج البحث")
                    text: page.hitCount > 0
                          ? L10n.text((page.currentHit + 1) + " of " + page.hitCount,
                                      (page.currentHit + 1) + " من " + page.hitCount)
                          : viewer.searchString.length > 0 ? L10n.text("No results", "لا توجد نتائج") : ""
                }
                PdfToolButton {
                    objectName: "previousHitButton"
                    glyph: "\uf106"
                    name: L10n.text("Previous result", "النتيجة السابقة")
                    enabled: page.hitCount > 0
                    onClicked: page.previousHit()
                }
                PdfToolButton {
                    objectName: "nextHitButton"
                    glyph: "\uf107"
                    name: L10n.text("Next result", "النتيجة التالية")
                    enabled: page.hitCount > 0
                    onClicked: page.nextHit()
                }
            }
        }
    }

    // Said in place of the pages when the file is missing or cannot be read,
    // or asked for when it is locked by a password.
    ColumnLayout {
        id: documentNotice
        objectName: "documentNotice"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: toolbar.height / 2
        width: Math.min(parent.width - 80, 460)
        spacing: 12
        visible: ["missing", "damaged", "password"].indexOf(page.documentState) >= 0
        // The password tried last, if any: a new prompt after it says it
        // was not the right one.
        property bool passwordTried: false
        // Announced as it appears; out of the screen reader's way while
        // hidden.
        Accessible.ignored: !visible
        Accessible.role: Accessible.AlertMessage
        Accessible.name: documentMessage.text
        Accessible.description: documentMessage.text

        Label {
            id: documentMessage
            objectName: "documentMessage"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.current.typography.bodyStrong
            color: "#202020"
            text: page.documentState === "password"
                  ? L10n.text("This document is protected by a password.", "هذا المستند محمي بكلمة مرور.")
                  : page.documentState === "missing"
                    ? L10n.text("This document is not on this computer.", "هذا المستند غير موجود على هذا الجهاز.")
                    : L10n.text("This document cannot be opened: it is damaged or not a PDF",
                                "لا يمكن فتح هذا المستند: إنه تالف أو ليس ملف PDF")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        // The file fetched again, then opened (and checked) once it is here.
        RedownloadOffer {
            objectName: "redownloadOffer"
            Layout.fillWidth: true
            visible: offered && (page.documentState === "missing" || page.documentState === "damaged")
            contentId: page.contentId
            engine: page.engine
            textColor: "#202020"
            onDownloaded: page.openFile()
        }
        TextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            visible: page.documentState === "password"
            echoMode: TextInput.Password
            placeholderText: L10n.text("Password", "كلمة المرور")
            Accessible.name: placeholderText
            // Qt 6.4 hides the name of a field it marks as a password edit
            // (the state a screen reader needs is still given by the echo
            // mode), so the mark is taken off again whenever the field sets
            // it: the field keeps its name.
            Accessible.onPasswordEditChanged: if (Accessible.passwordEdit) Accessible.passwordEdit = false
            onAccepted: page.submitPassword(text)
        }
        Label {
            objectName: "passwordMistake"
            Layout.fillWidth: true
            visible: page.documentState === "password" && documentNotice.passwordTried
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.current.typography.body
            color: "#b00020"
            text: L10n.text("The password is not correct.", "كلمة المرور غير صحيحة.")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            visible: page.documentState === "password"
            spacing: 12
            DefaultButton {
                objectName: "passwordOpenButton"
                text: L10n.text("Open", "فتح")
                enabled: passwordField.text.length > 0
                onClicked: page.submitPassword(passwordField.text)
            }
            OutlinedButton {
                objectName: "passwordCancelButton"
                text: L10n.text("Cancel", "إلغاء")
                onClicked: Navigators.popCurrent()
            }
        }
    }

    // The offer of the page kept from the last visit: it stays until taken
    // or dismissed (a reader who looks away for a moment still finds it),
    // and a screen reader announces it as it appears.
    Rectangle {
        id: resumeOffer
        objectName: "resumeOffer"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        z: 10
        visible: chip.shown
        Accessible.ignored: !visible
        width: offerRow.implicitWidth + 8
        height: offerRow.implicitHeight + 8
        radius: height / 2
        color: chip.fill
        Accessible.role: Accessible.AlertMessage
        Accessible.name: chip.text
        Accessible.description: chip.text

        RowLayout {
            id: offerRow
            anchors.centerIn: parent
            spacing: 0
            ResumeChip {
                id: chip
                objectName: "resumeChip"
                duration: 0
                onAccepted: page.goToPage(page.keptPage)
            }
            IconButton {
                objectName: "resumeDismissButton"
                iconName: "icon1.svg"
                iconSize: 14
                iconColor: "white"
                Accessible.name: L10n.text("Dismiss", "إغلاق")
                onClicked: chip.withdraw()
            }
        }
    }

    // Shortcuts of desktop readers; only while this page is the one shown.
    Shortcut {
        sequences: [StandardKey.MoveToNextPage]
        enabled: page.visible && page.loaded
        onActivated: page.nextPage()
    }
    Shortcut {
        sequences: [StandardKey.MoveToPreviousPage]
        enabled: page.visible && page.loaded
        onActivated: page.previousPage()
    }
    Shortcut {
        sequences: [StandardKey.MoveToStartOfDocument]
        enabled: page.visible && page.loaded && !pageField.activeFocus && !searchField.activeFocus
        onActivated: page.goToPage(1)
    }
    Shortcut {
        sequences: [StandardKey.MoveToEndOfDocument]
        enabled: page.visible && page.loaded && !pageField.activeFocus && !searchField.activeFocus
        onActivated: page.goToPage(page.pageCount)
    }
    // Home and End too, as in desktop readers, except where a text field
    // moves its cursor with them.
    Shortcut {
        sequence: "Home"
        enabled: page.visible && page.loaded && !pageField.activeFocus && !searchField.activeFocus
        onActivated: page.goToPage(1)
    }
    Shortcut {
        sequence: "End"
        enabled: page.visible && page.loaded && !pageField.activeFocus && !searchField.activeFocus
        onActivated: page.goToPage(page.pageCount)
    }
    Shortcut {
        sequences: [StandardKey.Find]
        enabled: page.visible && page.loaded
        onActivated: {
            searchField.forceActiveFocus()
            searchField.selectAll()
        }
    }
    Shortcut {
        sequences: [StandardKey.FindNext]
        enabled: page.visible && page.hitCount > 0
        onActivated: page.nextHit()
    }
    Shortcut {
        sequences: [StandardKey.FindPrevious]
        enabled: page.visible && page.hitCount > 0
        onActivated: page.previousHit()
    }
    Shortcut {
        // Ctrl+= too: on most keyboards "+" needs Shift.
        sequences: [StandardKey.ZoomIn, "Ctrl+="]
        enabled: page.visible && page.loaded
        onActivated: page.zoomIn()
    }
    Shortcut {
        sequences: [StandardKey.ZoomOut]
        enabled: page.visible && page.loaded
        onActivated: page.zoomOut()
    }
    Shortcut {
        sequence: "Ctrl+0"
        enabled: page.visible && page.loaded
        onActivated: page.fitWidth()
    }
    Shortcut {
        // The text of the page shown, ready to copy.
        sequences: [StandardKey.SelectAll]
        enabled: page.visible && page.loaded && !searchField.activeFocus && !pageField.activeFocus
        onActivated: page.selectPage()
    }
    Shortcut {
        // A text field with a selection copies its own text first.
        sequences: [StandardKey.Copy]
        enabled: page.visible && page.selectedText.length > 0
        onActivated: page.copySelection()
    }
}
