// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import Vexalo

// An icon-only button of the PDF page's toolbar. `name` is what a screen
// reader says and what the tooltip shows, so every button has both.
ToolButton {
    id: button
    Accessible.onPressAction: clicked()

    property string glyph
    property string name

    implicitWidth: 36
    implicitHeight: 36
    padding: 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: name
    ToolTip.visible: hovered && name.length > 0
    ToolTip.delay: 600
    ToolTip.text: name

    // Space presses a button in Qt Quick Controls; Enter does too on the
    // other desktops, so people expect it here.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler {
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    contentItem: IconGlyph {
        glyph: button.glyph
        size: 20
        color: button.Universal.foreground
        opacity: button.enabled ? 1 : 0.35
    }

    background: Rectangle {
        radius: 4
        color: button.down ? button.Universal.listMediumColor
                           : button.hovered ? button.Universal.listLowColor : "transparent"
        // The Universal tool button shows no keyboard focus; a toolbar
        // walked with Tab has to.
        border.width: button.visualFocus ? 2 : 0
        border.color: button.Universal.foreground
    }
}
