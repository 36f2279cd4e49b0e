// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// The pane of the navigation frame: the logo header, the main items at the
// top, the footer items at the bottom, and the selection indicator that slides
// to the selected item. Compact shows the glyphs only, with the labels as tool
// tips.
Rectangle {
    id: pane

    // { title, glyph } per item, in pane order; a title is a text or a
    // function that returns one.
    property var items: []
    property int currentIndex: 0
    // Items from this index on sit in the footer.
    property int footerFrom: 3
    property bool compact: false
    property bool showHeader: true
    // A button that asks for the full pane over the page.
    property bool showMenuButton: false
    // What the menu button does, for a screen reader.
    property string menuName: L10n.text("Menu", "القائمة")

    readonly property int itemHeight: 48
    readonly property int glyphColumnWidth: 56
    readonly property color indicatorColor: AppTheme.current.accent
    property int itemsMade: 0

    signal itemClicked(int index)
    signal menuClicked()
    // The library search is asked for with what was typed ("" for nothing).
    signal searchRequested(string text)

    function openSearch() {
        searchRequested("")
    }

    color: Universal.theme === Universal.Dark ? "#202020" : "#F3F3F3"
    clip: true

    component PaneButton: AbstractButton {
        id: button

        property string glyph
        property bool selected: false
        property bool showLabel: true
        property int glyphColumnWidth: 56

        implicitHeight: 48
        hoverEnabled: true

        background: Rectangle {
            anchors.fill: parent
            anchors.margins: 4
            radius: 4
            color: button.down ? Qt.rgba(0.5, 0.5, 0.5, 0.18)
                               : button.selected ? Qt.rgba(0.5, 0.5, 0.5, 0.12)
                                                 : button.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
            // Where the keyboard is, when Tab brought it.
            border.width: button.visualFocus ? 2 : 0
            border.color: button.Universal.foreground
        }

        contentItem: RowLayout {
            spacing: 0
            IconGlyph {
                Layout.preferredWidth: button.glyphColumnWidth
                Layout.fillHeight: true
                glyph: button.glyph
                size: 30
                color: button.Universal.foreground
            }
            Text {
                objectName: "paneItemLabel"
                Layout.fillWidth: true
                Layout.rightMargin: 8
                Layout.leftMargin: 4
                visible: button.showLabel
                text: button.text
                font: AppTheme.current.typography.bodyLarge
                color: button.Universal.foreground
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        ToolTip.visible: !showLabel && hovered && text.length > 0
        ToolTip.text: text
        ToolTip.delay: 500
    }

    ColumnLayout {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 0

        PaneButton {
            objectName: "paneMenuButton"
            Layout.fillWidth: true
            implicitHeight: pane.itemHeight
            glyphColumnWidth: pane.glyphColumnWidth
            visible: pane.showMenuButton
            glyph: "\uf0c9"
            showLabel: false
            Accessible.name: pane.menuName
            onClicked: pane.menuClicked()
        }

        Image {
            objectName: "paneLogo"
            visible: pane.showHeader
            Layout.margins: 30
            Layout.fillWidth: true
            Layout.preferredHeight: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
            source: "qrc:/assets/images/vexalo_logo.png"
            fillMode: Image.PreserveAspectFit
            mipmap: true
        }

        // The way into the library search: what is typed here opens its
        // page with that text, and the page's box takes over the typing;
        // Enter or a click opens the page as it was left.
        TextField {
            id: searchField
            objectName: "paneSearchField"
            visible: !pane.compact
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: pane.showHeader ? 0 : 10
            Layout.bottomMargin: 8
            placeholderText: L10n.text("Search the library", "ابحث في المكتبة")
            font: AppTheme.current.typography.body
            horizontalAlignment: Text.AlignLeft
            leftPadding: L10n.isRightToLeft ? 10 : 34
            rightPadding: L10n.isRightToLeft ? 34 : 10
            Accessible.name: placeholderText
            Accessible.role: Accessible.EditableText
            onTextEdited: {
                const typed = text
                clear()
                pane.searchRequested(typed)
            }
            // Once the click is over: the field takes the keyboard on press
            // and on release, and would take it back from the page's box.
            onReleased: Qt.callLater(pane.openSearch)
            Keys.onReturnPressed: pane.openSearch()
            Keys.onEnterPressed: pane.openSearch()

            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                x: L10n.isRightToLeft ? parent.width - width - 10 : 10
                glyph: "\uf002"
                size: 16
                color: searchField.color
                opacity: 0.6
                Accessible.ignored: true
            }
        }
        PaneButton {
            objectName: "paneSearchButton"
            Layout.fillWidth: true
            implicitHeight: pane.itemHeight
            glyphColumnWidth: pane.glyphColumnWidth
            visible: pane.compact
            glyph: "\uf002"
            showLabel: false
            text: L10n.text("Search the library", "ابحث في المكتبة")
            Accessible.name: text
            Accessible.onPressAction: clicked()
            onClicked: pane.openSearch()
        }

        Repeater {
            id: mainItems
            onItemAdded: ++pane.itemsMade
            model: pane.items.slice(0, pane.footerFrom)
            delegate: PaneButton {
                required property var modelData
                required property int index
                objectName: "paneItem" + index
                Layout.fillWidth: true
                implicitHeight: pane.itemHeight
                glyphColumnWidth: pane.glyphColumnWidth
                text: typeof modelData.title === "function" ? modelData.title() : modelData.title
                glyph: modelData.glyph
                selected: pane.currentIndex === index
                showLabel: !pane.compact
                onClicked: pane.itemClicked(index)
            }
        }
    }

    ColumnLayout {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        spacing: 0

        Divider {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 4
        }

        Repeater {
            id: footerItems
            onItemAdded: ++pane.itemsMade
            model: pane.items.slice(pane.footerFrom)
            delegate: PaneButton {
                required property var modelData
                required property int index
                objectName: "paneItem" + (pane.footerFrom + index)
                Layout.fillWidth: true
                implicitHeight: pane.itemHeight
                glyphColumnWidth: pane.glyphColumnWidth
                text: typeof modelData.title === "function" ? modelData.title() : modelData.title
                glyph: modelData.glyph
                selected: pane.currentIndex === pane.footerFrom + index
                showLabel: !pane.compact
                onClicked: pane.itemClicked(pane.footerFrom + index)
            }
        }
    }

    // The selection indicator: one bar that moves from item to item.
    Rectangle {
        id: indicator
        objectName: "paneIndicator"

        readonly property Item target: {
            // itemAt() notifies nothing: read again whenever an item is made.
            if (pane.itemsMade === 0)
                return null
            return pane.currentIndex < pane.footerFrom ? mainItems.itemAt(pane.currentIndex)
                                                       : footerItems.itemAt(pane.currentIndex - pane.footerFrom)
        }
        readonly property real targetY: !target ? 0
                                        : (pane.currentIndex < pane.footerFrom ? top.y : footer.y)
                                          + target.y + (target.height - height) / 2
        property bool settled: false

        visible: target !== null
        anchors.left: parent.left
        // Inside the selected item's rounded background.
        anchors.leftMargin: 6
        width: 3
        height: 18
        radius: 1.5
        color: pane.indicatorColor
        y: targetY

        Behavior on y {
            enabled: indicator.settled
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
        Component.onCompleted: Qt.callLater(() => indicator.settled = true)
    }
}
