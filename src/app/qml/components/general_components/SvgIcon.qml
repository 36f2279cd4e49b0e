// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.impl

// One of the program's SVG icons, e.g. SvgIcon { icon: "share.svg"; color: "white" }.
// The line icons are drawn in one colour, which `color` sets.
IconImage {
    // The icon's file name under assets/icons/.
    property string icon
    property int size: 20

    source: icon ? "qrc:/assets/icons/" + icon : ""
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    color: "black"
}
