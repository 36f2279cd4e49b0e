// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// A heading between two thin lines that share the free space of the row.
RowLayout {
    id: row

    property string text
    property font style

    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 10
        Layout.rightMargin: 10
        Layout.preferredHeight: 0.5
        Layout.maximumHeight: 0.5
        color: "#11100F"
    }
    Text {
        objectName: "textWithLinesText"
        text: row.text
        font: row.style
        // The lines keep their colour; the text takes the dark theme's, so
        // it stays readable on a dark dialog.
        color: AppTheme.current.isDark ? Universal.foreground : "#11100F"
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 10
        Layout.rightMargin: 10
        Layout.preferredHeight: 0.5
        Layout.maximumHeight: 0.5
        color: "#11100F"
    }
}
