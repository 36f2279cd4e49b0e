import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import QtQuick.Pdf
import Vexalo

// The page that shows a PDF attachment: QtPdf's multi-page view filling the
// page under a toolbar with what a desktop reader offers (paging, zoom, fit to
// width, search with highlighted hits, copying the selected text), and the
// black back arrow over the top start corner. A file that is missing or lies
// outside the storage folder opens the page with no document. The page of a
// file is kept when the page closes and offered back the next time.
Item {
    id: page

    // The attachment's stored path ("/storage/contents/12/book.pdf").
    property string filePath
    // The content's title, shown in the toolbar.
    property string title

    readonly property PdfDocument document: pdf
    readonly property alias view: viewer
    readonly property bool loaded: pdf.status === PdfDocument.Ready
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

    readonly property real minimumZoom: 0.25
    readonly property real maximumZoom: 6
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
        const spacing = 6
        let total = 0
        for (let i = 0; i < pageCount && total <= viewRoom; ++i)
            total += pdf.pagePointSize(i).height * viewer.renderScale + (i > 0 ? spacing : 0)
        return total
    }

    function goToPage(number) {
        if (!loaded)
            return
        const target = Math.max(1, Math.min(pageCount, Math.round(number)))
        // The top of the page, as readers do, rather than QtPdf's default of
        // keeping the offset into the page that was shown. The view frames
        // the location with a 10-pixel margin, and ignores a frame that
        // starts outside the page: aim 10 pixels in.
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

    // The page image (a QtPdf page delegate) under `point` of the view.
    function pageImageAt(point) {
        const search = (item) => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.currentFrame !== undefined && child.status !== undefined && ("document" in child)) {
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
        dragSelection.pageIndex = image.currentFrame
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
        const pageWidth = pdf.pagePointSize(0).width
        // Room for the vertical scroll bar and a margin on each side.
        return pageWidth > 0 ? (viewer.width - 40) / pageWidth : 1
    }
    function applyZoomMode() {
        if (!loaded || viewer.width <= 0)
            return
        if (zoomMode === "width")
            applyScale(widthScale())
        else if (zoomMode === "auto")
            applyScale(Math.min(widthScale(), autoZoomLimit))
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
        if (pdf.source.toString().length === 0)
            pdf.source = PdfDocuments.sourceFor(StoredFiles.attachmentUrl(filePath))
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
    onFilePathChanged: if (pdf) pdf.source = PdfDocuments.sourceFor(StoredFiles.attachmentUrl(filePath))

    Connections {
        target: page.pdf
        function onStatusChanged() {
            if (page.pdf.status === PdfDocument.Ready) {
                Qt.callLater(page.applyZoomMode)
                page.offerResume()
            }
        }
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

    PdfMultiPageView {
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
        clip: true
        // A document is laid out as its author made it: the Arabic interface
        // mirrors the toolbar, never the pages.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        onWidthChanged: page.applyZoomMode()

        // Desktop readers select text when the mouse drags and scroll with
        // the wheel; QtPdf's view pans on a drag, so its text selection never
        // sees one. Its flicking is turned off and the wheel scrolls here;
        // Ctrl with the wheel zooms.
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
    // QtPdf 6.4's page delegates never see a mouse drag (the selection item
    // inside each page takes the press for itself), so the view selects
    // nothing with the mouse. This layer over the view sees the press first
    // without keeping it (links and scroll bars still get their clicks) and
    // takes the drag over once it starts, selecting on the page where it
    // began with a selection of its own.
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
        // Page delegates are reused for other pages as the view scrolls.
        visible: dragged && parent !== null && parent.currentFrame === pageIndex
    }

    // The scrolling surface inside QtPdf's view.
    readonly property Flickable pages: {
        for (let i = 0; i < viewer.children.length; ++i) {
            if (viewer.children[i] instanceof Flickable)
                return viewer.children[i]
        }
        return null
    }
    Binding {
        target: page.pages
        property: "interactive"
        value: false
        when: page.pages !== null
    }
    Timer {
        id: wheelSettled
        interval: 150
        onTriggered: {
            const bar = page.pages ? page.pages.ScrollBar.vertical : null
            if (bar)
                bar.active = false
        }
    }
    function scrollBy(event) {
        const surface = pages
        if (!surface)
            return
        // Pixels when the device gives them (touchpads), else three lines of
        // 20 pixels a notch, as desktop readers scroll.
        let dx = event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 120 * 60
        let dy = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 60
        if (event.modifiers & Qt.ShiftModifier) {
            dx = dx || dy
            dy = 0
        }
        // QtPdf's view learns its current page when its scroll bar stops
        // being active; scrolling by the wheel marks it active meanwhile.
        const bar = surface.ScrollBar.vertical
        if (bar) {
            bar.active = true
            wheelSettled.restart()
        }
        const clamp = (value, low, high) => Math.max(low, Math.min(value, Math.max(low, high)))
        surface.contentX = clamp(surface.contentX - dx, surface.originX,
                                 surface.originX + surface.contentWidth - surface.width)
        surface.contentY = clamp(surface.contentY - dy, surface.originY,
                                 surface.originY + surface.contentHeight - surface.height)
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
                    validator: IntValidator { bottom: 1; top: Math.max(1, page.pageCount) }
                    selectByMouse: true
                    Accessible.name: L10n.text("Page number", "رقم الصفحة")
                    function restore() {
                        text = Qt.binding(function() { return page.pageNumber > 0 ? String(page.pageNumber) : "" })
                    }
                    onAccepted: {
                        page.goToPage(parseInt(text))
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

    ResumeChip {
        id: chip
        objectName: "resumeChip"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        z: 10
        onAccepted: page.goToPage(page.keptPage)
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
