import QtQuick
import QtQuick.Layouts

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
        color: "#11100F"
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
