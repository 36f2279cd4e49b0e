// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Universal

// A thin horizontal rule between groups of a page.
Rectangle {
    implicitHeight: 1
    implicitWidth: 100
    color: Universal.theme === Universal.Dark ? "#3D3D3D" : "#E1DFDD"
}
