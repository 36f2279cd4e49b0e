// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// A slider drawn for the dark control bar: a thin light track, the played
// part in the accent colour from the start side, a white knob. It follows
// the layout direction (the media bar keeps it left to right).
Slider {
    id: slider

    property string name
    // The value as a screen reader should say it ("0:09 of 0:12", "40%").
    property string valueText

    // What assistive technologies read as the range (Qt's accessibility
    // layer looks for these names, not for `from` and `to`).
    readonly property real minimumValue: from
    readonly property real maximumValue: to

    // Tab reaches it; a click does not keep the arrow keys on it.
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: 6

    Accessible.name: name
    Accessible.description: valueText

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        implicitWidth: 120
        implicitHeight: 4
        width: slider.availableWidth
        height: slider.hovered || slider.pressed ? 6 : 4
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.3)

        Rectangle {
            // From the start edge to the knob, whichever side the start is.
            x: slider.mirrored ? slider.visualPosition * parent.width : 0
            width: slider.mirrored ? parent.width - x : slider.visualPosition * parent.width
            height: parent.height
            radius: parent.radius
            color: AppTheme.current.accent
        }
    }

    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        implicitWidth: 14
        implicitHeight: 14
        radius: 7
        color: "white"
        border.width: slider.visualFocus ? 3 : 0
        border.color: AppTheme.current.accent
    }
}
