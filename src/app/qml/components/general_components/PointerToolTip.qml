// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// A short tooltip shown where the pointer is (or at the middle of the control
// when it was pressed from the keyboard), e.g. "copied!" after a copy button.
ToolTip {
    id: tip

    // Shows `message` over `control`, at the pointer when it is over the
    // control.
    function showAt(control, message, hover) {
        parent = control
        const onControl = hover && hover.hovered
        x = onControl ? hover.point.position.x : control.width / 2
        y = (onControl ? hover.point.position.y : control.height / 2) - implicitHeight - 8
        text = message
        open()
    }

    timeout: 1500
    delay: 0
}
