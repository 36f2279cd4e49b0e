// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// A borderless button showing one SVG icon, with the hand pointer; its
// accessible name is also its tooltip:
//   IconButton { iconName: "share.svg"; Accessible.name: L10n.text("Share", "مشاركة") }
ToolButton {
    id: button
    Accessible.onPressAction: clicked()

    property string iconName
    // The picture shown; a line icon by its name unless given another.
    property url iconSource: iconName ? "qrc:/assets/icons/" + iconName : ""
    property int iconSize: 22
    property color iconColor: button.palette.buttonText

    implicitWidth: iconSize + 14
    implicitHeight: iconSize + 14
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: Accessible.name

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    contentItem: Item {
        SvgIcon {
            anchors.centerIn: parent
            source: button.iconSource
            size: button.iconSize
            color: button.iconColor
        }
    }
    background: Rectangle {
        radius: 6
        color: button.down ? Qt.rgba(0, 0, 0, 0.1) : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: button.iconColor
    }
}
