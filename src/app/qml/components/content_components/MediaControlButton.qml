// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// A button of the media page's control bar: a white glyph (or a short text
// such as "1.5×") over the picture. `name` is what a screen reader says;
// the tooltip adds the key that does the same, as desktop players show it.
AbstractButton {
    id: button
    Accessible.onPressAction: clicked()

    property string glyph
    property string label
    property string name
    property string shortcutHint

    implicitWidth: Math.max(40, (label.length > 0 ? labelText.implicitWidth + 16 : 0))
    implicitHeight: 40
    padding: 0
    // Reached with Tab, but a click leaves the keyboard with the page, so
    // that Space keeps meaning play/pause after the pointer pressed a button.
    focusPolicy: Qt.TabFocus
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: name
    ToolTip.visible: hovered && name.length > 0
    ToolTip.delay: 600
    ToolTip.text: shortcutHint.length > 0 ? name + " (" + shortcutHint + ")" : name

    // Space presses a button in Qt Quick Controls; Enter does too on the
    // other desktops, so people expect it here.
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Item {
        IconGlyph {
            anchors.centerIn: parent
            visible: button.label.length === 0
            glyph: button.glyph
            size: 24
            color: "white"
        }
        Text {
            id: labelText
            anchors.centerIn: parent
            visible: button.label.length > 0
            text: button.label
            font: AppTheme.current.typography.bodyStrong
            color: "white"
        }
    }

    background: Rectangle {
        radius: 4
        color: button.down ? Qt.rgba(1, 1, 1, 0.3)
                           : button.hovered ? Qt.rgba(1, 1, 1, 0.15) : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: "white"
    }
}
