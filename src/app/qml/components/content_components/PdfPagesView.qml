// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Pdf
import QtQuick.Shapes
import Vexalo

// The pages of a PDF document one under the other on a scrolling surface,
// with the search hits marked, links that can be followed and a selection per
// page. Pages are drawn by PdfPageDrawing from the view's own PdfRenderer, so
// that a page's pictures stay within a pixel budget whatever its size and the
// zoom, and a drawing nobody waits for any more is dropped.
//
// Nothing is laid out, so nothing is drawn, until `ready` is set: the page
// sets it once `renderScale` holds the zoom the document opens at.
Item {
    id: root

    property PdfDocument document
    property bool ready: false
    // Pixels per point.
    property real renderScale: 1
    readonly property int spacing: 6
    // Zero-based; -1 while no page is shown. The page a jump went to until
    // the reader scrolls, then the page under the middle of the view.
    readonly property int currentPage: !laidOut ? -1 : jumpedPage >= 0 ? jumpedPage : middlePage
    property string selectedText: ""
    readonly property alias searchModel: searchModel
    property alias searchString: searchModel.searchString
    // The scrolling surface.
    readonly property alias pages: tableView
    readonly property alias renderer: renderer

    readonly property bool documentReady: document !== null && document.status === PdfDocument.Ready
    readonly property bool laidOut: ready && documentReady && document.pageCount > 0
    // The widest page, in points: it sets the width of the column.
    readonly property real widestPage: documentReady ? document.maxPageWidth : 0

    // A page that could not be drawn (it says so on the page itself).
    signal pageFailed(int page, string reason)

    // The size of each page in points, read once when the document opens:
    // asking the document takes PDFium's lock, which a page being drawn on
    // the drawing thread holds, and the window would wait for it at every
    // zoom step and scroll.
    readonly property var pageSizes: {
        const sizes = []
        if (documentReady) {
            for (let i = 0; i < document.pageCount; ++i)
                sizes.push(document.pagePointSize(i))
        }
        return sizes
    }
    function pointSizeOf(page) {
        return page >= 0 && page < pageSizes.length ? pageSizes[page] : Qt.size(0, 0)
    }

    property int jumpedPage: -1
    property int middlePage: 0

    // Shows `location` (in points on page `page`, zero-based) at the top
    // start of the view, 10 pixels in; a zoom above 0 is set first.
    function goToLocation(page, location, zoom) {
        if (!laidOut)
            return
        if (zoom > 0)
            renderScale = zoom
        const target = Math.max(0, Math.min(document.pageCount - 1, page))
        const point = Qt.rect(Math.max(0, location.x), Math.max(0, location.y), 0, 0)
        jumpTo(target, point, TableView.AlignLeft | TableView.AlignTop)
    }
    // Brings `box` (in points on page `page`) into the view with a 10-pixel
    // margin, placed as `mode` says; the page is the current one until the
    // reader scrolls.
    function jumpTo(page, box, mode) {
        jumpedPage = page
        const margin = 10
        const rect = Qt.rect(paperX(page) + box.x * renderScale - margin, box.y * renderScale - margin,
                             box.width * renderScale + margin * 2, box.height * renderScale + margin * 2)
        tableView.positionViewAtCell(0, page, mode, Qt.point(0, 0), rect)
    }
    // Scrolls by pixels, as the reader does with the wheel or the keys.
    function scrollBy(dx, dy) {
        jumpedPage = -1
        scrollTo(tableView.contentX + dx, tableView.contentY + dy)
    }
    // Within the surface's bounds.
    function scrollTo(x, y) {
        const clamp = (value, low, high) => Math.max(low, Math.min(value, Math.max(low, high)))
        tableView.contentX = clamp(x, tableView.originX, tableView.originX + tableView.contentWidth - tableView.width)
        tableView.contentY = clamp(y, tableView.originY, tableView.originY + tableView.contentHeight - tableView.height)
    }
    // Selects the text of the current page.
    function selectAll() {
        const holder = pageHolder(currentPage)
        if (holder) {
            holder.selection.selectAll()
            selectedText = holder.selection.text
        }
    }
    function clearSelection() {
        for (const holder of pageHolders())
            holder.selection.clear()
        selectedText = ""
    }

    // The start of a page on the surface: pages narrower than the column
    // stand in its middle.
    function paperX(page) {
        const width = pointSizeOf(page).width * renderScale
        return Math.max(0, (columnWidth() - width) / 2)
    }
    function columnWidth() {
        return Math.max(tableView.width, widestPage * renderScale + 20)
    }
    function pageHolders() {
        const found = []
        const children = tableView.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            // Not those set aside for reuse, which keep their last page.
            if (children[i].objectName === "pdfPageHolder" && !children[i].pooled)
                found.push(children[i])
        }
        return found
    }
    function pageHolder(page) {
        for (const holder of pageHolders()) {
            if (holder.row === page)
                return holder
        }
        return null
    }
    function showSearchResult(link) {
        if (!laidOut || link.page < 0)
            return
        const box = link.rectangles.length > 0 ? link.rectangles[0] : Qt.rect(link.location.x, link.location.y, 0, 0)
        jumpTo(link.page, box, TableView.Contain)
    }

    // A new zoom keeps the point in the middle of the view where it is.
    property real laidOutScale: 1
    onRenderScaleChanged: {
        const previous = laidOutScale
        laidOutScale = renderScale
        if (!laidOut || previous <= 0)
            return
        // Found in the layout of the previous zoom, which the table keeps
        // until it lays the pages out again.
        const middleY = tableView.contentY + tableView.height / 2
        let holder = null
        for (const each of pageHolders()) {
            const height = each.pointSize.height * previous
            if (each.y <= middleY && middleY < each.y + height + spacing) {
                holder = each
                break
            }
        }
        const across = (tableView.contentX + tableView.width / 2) / Math.max(1, tableView.contentWidth)
        if (holder) {
            const down = (middleY - holder.y) / previous
            // The table has laid the pages out again at once, the page
            // in the middle among them.
            tableView.forceLayout()
            scrollTo(tableView.contentX, holder.y + down * renderScale - tableView.height / 2)
        }
        Qt.callLater(() => {
            const wanted = across * columnWidth() - tableView.width / 2
            tableView.contentX = Math.max(0, Math.min(wanted, columnWidth() - tableView.width))
        })
    }
    onDocumentChanged: {
        jumpedPage = -1
        middlePage = 0
        selectedText = ""
    }

    PdfRenderer {
        id: renderer
        source: root.document ? root.document.source : ""
        password: root.document ? root.document.password : ""
    }
    PdfStyle {
        id: style
    }

    TableView {
        id: tableView
        anchors.fill: parent
        clip: true
        model: root.laidOut ? root.document.pageCount : 0
        rowSpacing: root.spacing
        columnWidthProvider: (column) => root.columnWidth()
        rowHeightProvider: (row) => root.pointSizeOf(row).height * root.renderScale
        onWidthChanged: forceLayout()
        onHeightChanged: forceLayout()
        ScrollBar.vertical: ScrollBar {
            id: verticalBar
            onPositionChanged: if (pressed) root.jumpedPage = -1
        }
        ScrollBar.horizontal: ScrollBar {}

        delegate: Item {
            id: holder
            objectName: "pdfPageHolder"
            required property int row
            readonly property size pointSize: root.pointSizeOf(row)
            property alias selection: selection
            property alias drawing: drawing
            // Set while the table keeps the page aside for reuse: its
            // pictures are let go meanwhile.
            property bool pooled: false
            TableView.onPooled: pooled = true
            TableView.onReused: pooled = false
            // A reused page shows another page's hits.
            onRowChanged: hitShapes.refresh()
            readonly property real middle: tableView.contentY + tableView.height / 2
            readonly property bool holdsMiddle: y <= middle && middle < y + height + root.spacing
            onHoldsMiddleChanged: if (holdsMiddle) root.middlePage = row
            Component.onCompleted: if (holdsMiddle) root.middlePage = row

            Rectangle {
                id: paper
                x: Math.max(0, (holder.width - width) / 2)
                width: holder.pointSize.width * root.renderScale
                height: holder.pointSize.height * root.renderScale
                color: "white"

                PdfPageDrawing {
                    id: drawing
                    objectName: "pageDrawing"
                    anchors.fill: parent
                    renderer: root.renderer
                    page: holder.pooled ? -1 : holder.row
                    // The part of the page inside the view, in its own coordinates.
                    visibleArea: Qt.rect(tableView.contentX - holder.x - paper.x, tableView.contentY - holder.y,
                                         tableView.width, tableView.height)
                    onDrawingFailed: (reason) => root.pageFailed(holder.row, reason)
                }

                Label {
                    objectName: "pageFailure"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 24, 400)
                    visible: drawing.status === PdfPageDrawing.Error
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: "#444444"
                    font: AppTheme.current.typography.body
                    text: L10n.text("This page cannot be shown", "لا يمكن عرض هذه الصفحة")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                // The search hits on this page, and the one shown outlined.
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        strokeWidth: -1
                        fillColor: style.pageSearchResultsColor
                        scale: Qt.size(root.renderScale, root.renderScale)
                        PathMultiline {
                            id: hitShapes
                            function refresh() { paths = searchModel.boundingPolygonsOnPage(holder.row) }
                            Component.onCompleted: refresh()
                        }
                    }
                    ShapePath {
                        strokeWidth: -1
                        fillColor: style.selectionColor
                        scale: Qt.size(root.renderScale, root.renderScale)
                        PathMultiline {
                            paths: selection.geometry
                        }
                    }
                }
                Shape {
                    anchors.fill: parent
                    visible: searchModel.currentPage === holder.row
                    ShapePath {
                        strokeWidth: style.currentSearchResultStrokeWidth
                        strokeColor: style.currentSearchResultStrokeColor
                        fillColor: "transparent"
                        scale: Qt.size(root.renderScale, root.renderScale)
                        PathMultiline {
                            paths: searchModel.currentResultBoundingPolygons
                        }
                    }
                }
                Connections {
                    target: searchModel
                    function onCurrentPageBoundingPolygonsChanged() { hitShapes.refresh() }
                    function onSearchStringChanged() { hitShapes.refresh() }
                    function onRowsInserted() { hitShapes.refresh() }
                    function onModelReset() { hitShapes.refresh() }
                }

                // The document's links: to a place in it, or out to the web.
                Repeater {
                    model: PdfLinkModel {
                        document: root.document
                        page: holder.row
                    }
                    delegate: MouseArea {
                        required property rect rectangle
                        required property url url
                        required property int page
                        required property point location
                        x: rectangle.x * root.renderScale
                        y: rectangle.y * root.renderScale
                        width: rectangle.width * root.renderScale
                        height: rectangle.height * root.renderScale
                        cursorShape: Qt.PointingHandCursor
                        Accessible.role: Accessible.Link
                        Accessible.name: page >= 0 ? L10n.text("Page " + (page + 1), "الصفحة " + (page + 1))
                                                   : url.toString()
                        onClicked: {
                            if (page >= 0)
                                root.goToLocation(page, location, 0)
                            else
                                Qt.openUrlExternally(url)
                        }
                    }
                }

                PdfSelection {
                    id: selection
                    anchors.fill: parent
                    document: root.document
                    page: holder.row
                    renderScale: root.renderScale
                    onTextChanged: if (text.length > 0) root.selectedText = text
                }
            }
        }
    }

    PdfSearchModel {
        id: searchModel
        document: root.document
        onCurrentResultChanged: root.showSearchResult(currentResultLink)
    }

    // The arrows scroll the pages while the view has the keyboard.
    Keys.onUpPressed: scrollBy(0, -40)
    Keys.onDownPressed: scrollBy(0, 40)
    Keys.onLeftPressed: scrollBy(-40, 0)
    Keys.onRightPressed: scrollBy(40, 0)
}
