// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

// Stands in for a screen's content during its first load.
Item {
    ProgressRing {
        objectName: "loadingRing"
        anchors.centerIn: parent
        strokeWidth: 4.5
        running: true
    }
}
