// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// A small offer to go back to where the user left a file ("Resume at 12:34",
// "Continue at page 57"). It shows for a few seconds after `offer()` and goes
// away by itself (with a duration of 0 it stays until taken or withdrawn), or
// when taken; `accepted` tells the page to jump.
AbstractButton {
    id: chip
    Accessible.onPressAction: clicked()

    // How long the offer stays, in milliseconds; 0: until taken or withdrawn.
    property int duration: 6000
    property color fill: AppTheme.current.accent

    signal accepted()

    function offer(label) {
        text = label
        shown = true
        if (duration > 0)
            hideTimer.restart()
    }
    function withdraw() {
        shown = false
        hideTimer.stop()
    }

    property bool shown: false
    visible: shown
    opacity: shown ? 1 : 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 8
    leftPadding: 16
    rightPadding: 16

    Accessible.role: Accessible.Button
    Accessible.name: text

    onClicked: {
        withdraw()
        accepted()
    }

    Timer {
        id: hideTimer
        interval: chip.duration
        // While the pointer or the keyboard is on it, the offer stays.
        onTriggered: {
            if (chip.hovered || chip.activeFocus)
                restart()
            else
                chip.shown = false
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: Text {
        text: chip.text
        font: AppTheme.current.typography.bodyStrong
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: height / 2
        color: chip.down ? Qt.darker(chip.fill, 1.2) : chip.fill
        border.width: chip.visualFocus ? 2 : 0
        border.color: "white"
    }
}
