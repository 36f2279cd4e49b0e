import QtQuick
import QtQuick.Controls
import Vexalo

// The first page of a section's stack: the section's heading.
Page {
    id: page

    property string heading

    background: Rectangle {
        color: "transparent"
    }

    Label {
        objectName: "sectionHeading"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 40
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: page.heading
        font: AppTheme.current.typography.title
    }
}
