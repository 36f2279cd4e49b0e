// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// The navigation frame: the pane beside the body of the selected item. The
// window width chooses how the pane shows: open (glyphs and labels), compact
// (glyphs only) or minimal (a menu button that opens the pane over the page).
// In the compact and minimal modes the full pane opens over the page.
Item {
    id: frame

    // { title, glyph } per pane item, in pane order; a title is a text or a
    // function that returns one.
    property var items: []
    property int currentIndex: 0
    property int footerFrom: 3
    // What the minimal bar says while a page without a pane item is shown.
    property string unlistedTitle
    // The body of the selected item goes here.
    default property alias body: bodyArea.data

    // Below this width the labels would leave the page too little room: the
    // pane shows its glyphs only. Wider, it does so when the user chose it.
    readonly property int openPaneMinimumWidth: 1200
    property bool collapsedByChoice: SettingsController.paneCollapsed
    readonly property bool roomForLabels: width >= openPaneMinimumWidth
    readonly property string displayMode: width < 641 ? "minimal"
                                          : roomForLabels && !collapsedByChoice ? "open" : "compact"
    readonly property int openPaneWidth: 320
    readonly property int compactPaneWidth: 56
    readonly property alias overlayPane: drawer

    signal itemSelected(int index)
    // The pane's search field asks for the library search with what was
    // typed in it ("" for none).
    signal searchRequested(string text)

    onDisplayModeChanged: {
        if (displayMode === "open")
            drawer.close()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        NavigationPane {
            objectName: "navigationPane"
            visible: frame.displayMode !== "minimal"
            Layout.fillHeight: true
            Layout.preferredWidth: frame.displayMode === "open" ? frame.openPaneWidth : frame.compactPaneWidth
            items: frame.items
            footerFrom: frame.footerFrom
            currentIndex: frame.currentIndex
            compact: frame.displayMode === "compact"
            showHeader: frame.displayMode === "open"
            showMenuButton: true
            // In a wide window the button folds and unfolds the pane, and
            // the choice is kept; in a narrow one it opens the pane over the
            // page.
            menuName: !frame.roomForLabels ? L10n.text("Menu", "القائمة")
                      : frame.displayMode === "open" ? L10n.text("Collapse the navigation pane", "طي جزء التنقل")
                                                     : L10n.text("Expand the navigation pane", "توسيع جزء التنقل")
            onItemClicked: index => frame.itemSelected(index)
            onMenuClicked: {
                if (frame.roomForLabels)
                    SettingsController.paneCollapsed = frame.displayMode === "open"
                else
                    drawer.open()
            }
            onSearchRequested: text => frame.searchRequested(text)
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // Minimal mode: the menu button and the selected item's label.
            Rectangle {
                objectName: "minimalBar"
                visible: frame.displayMode === "minimal"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                color: Universal.theme === Universal.Dark ? "#202020" : "#F3F3F3"

                RowLayout {
                    anchors.fill: parent
                    spacing: 0

                    AbstractButton {
                        id: menuButton
                        Accessible.onPressAction: clicked()
                        objectName: "minimalMenuButton"
                        Accessible.name: L10n.text("Menu", "القائمة")
                        Layout.preferredWidth: frame.compactPaneWidth
                        Layout.fillHeight: true
                        hoverEnabled: true
                        background: Rectangle {
                            anchors.fill: parent
                            anchors.margins: 4
                            radius: 4
                            color: menuButton.down ? Qt.rgba(0.5, 0.5, 0.5, 0.18)
                                                   : menuButton.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
                        }
                        contentItem: IconGlyph {
                            glyph: "\uf0c9"
                            size: 30
                            color: menuButton.Universal.foreground
                        }
                        HoverHandler {
                            cursorShape: Qt.PointingHandCursor
                        }
                        onClicked: drawer.open()
                    }
                    Text {
                        objectName: "minimalTitle"
                        Layout.fillWidth: true
                        text: {
                            const item = frame.items[frame.currentIndex]
                            if (!item)
                                return frame.unlistedTitle
                            return typeof item.title === "function" ? item.title() : item.title
                        }
                        font: AppTheme.current.typography.bodyLarge
                        color: Universal.foreground
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                    }
                }
            }

            Item {
                id: bodyArea
                objectName: "frameBody"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
            }
        }
    }

    Drawer {
        id: drawer
        objectName: "overlayPane"
        edge: L10n.isRightToLeft ? Qt.RightEdge : Qt.LeftEdge
        width: Math.min(frame.openPaneWidth, frame.width)
        height: frame.height
        interactive: frame.displayMode !== "open"
        padding: 0

        NavigationPane {
            anchors.fill: parent
            items: frame.items
            footerFrom: frame.footerFrom
            currentIndex: frame.currentIndex
            onItemClicked: index => {
                drawer.close()
                frame.itemSelected(index)
            }
            onSearchRequested: text => {
                drawer.close()
                frame.searchRequested(text)
            }
        }
    }
}
