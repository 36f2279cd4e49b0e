// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Pdf

// Selecting a PDF's text with the mouse, as desktop readers do: laid over
// the pages view, this layer sees the press first without keeping it (links
// and scroll bars still get their clicks) and takes the drag over once it
// starts, selecting on the page where it began with a selection of its own.
// A click clears it.
Item {
    id: layer

    // The PdfPagesView the layer lies over.
    required property Item view
    // Set while a dragged selection stands.
    readonly property bool dragged: dragSelection.dragged
    readonly property string text: dragSelection.text

    // The page drawing under `point` of the view.
    function pageImageAt(point) {
        const search = (item) => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "pageDrawing") {
                    const local = child.mapFromItem(view, point.x, point.y)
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
        return search(view)
    }
    function start(point) {
        const image = pageImageAt(point)
        if (!image) {
            clear()
            return
        }
        dragSelection.parent = image
        dragSelection.pageIndex = image.page
        const local = image.mapFromItem(view, point.x, point.y)
        dragSelection.from = local
        dragSelection.to = local
        dragSelection.dragged = true
    }
    function move(point) {
        const image = dragSelection.parent
        if (!image || !dragSelection.dragged)
            return
        dragSelection.to = image.mapFromItem(view, point.x, point.y)
    }
    function clear() {
        view.clearSelection()
        dragSelection.dragged = false
        dragSelection.hold = false
        dragSelection.parent = layer
        dragSelection.from = Qt.point(0, 0)
        dragSelection.to = Qt.point(0, 0)
    }

    DragHandler {
        target: null
        acceptedDevices: PointerDevice.Mouse | PointerDevice.Stylus
        acceptedButtons: Qt.LeftButton
        onActiveChanged: {
            if (active)
                layer.start(centroid.pressPosition)
            else
                dragSelection.hold = true
        }
        onCentroidChanged: if (active) layer.move(centroid.position)
    }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: layer.clear()
    }
    HoverHandler {
        cursorShape: Qt.IBeamCursor
    }
    PdfSelection {
        id: dragSelection
        // Set while a dragged selection stands.
        property bool dragged: false
        property int pageIndex: -1
        document: layer.view.document
        page: pageIndex
        renderScale: layer.view.renderScale
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        visible: dragged && parent !== null && parent.page === pageIndex
    }
}
