// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// The PDF page's toolbar: paging (the buttons and the page field), zoom,
// copying the selected text, the document's title and the search bar. It
// shows the page's state and asks the page to act; the back arrow, drawn by
// the page, takes the first 80 pixels of its start side.
Rectangle {
    id: toolbar
    objectName: "pdfToolbar"

    // The PdfViewerPage.
    required property Item page
    required property PdfSearch search
    // The fields that keep the keys the page's shortcuts would take.
    readonly property alias pageField: pageField
    readonly property alias searchField: searchBar.field
    // One row when everything fits beside the arrow, two otherwise.
    readonly property bool wide: width >= 1080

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
                    page.view.forceActiveFocus()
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

        PdfSearchBar {
            id: searchBar
            page: toolbar.page
            search: toolbar.search
        }
    }
}
