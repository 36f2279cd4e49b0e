import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// A short confirmation at the bottom of the window: a title, a message, the
// severity's colour and glyph, no close button. It goes away by itself.
Popup {
    id: bar

    enum Severity { Info, Success, Warning, Error }

    property string title
    property string message
    property int severity: InfoBar.Info
    // How long the bar stays, in milliseconds; 0 keeps it until closed.
    property int duration: 4000
    // A share done (0 to 1) shown as a bar under the message, for long
    // work; negative shows none.
    property real progress: -1

    readonly property var look: ({
        [InfoBar.Info]: { fill: "#F4F4F4", glyph: "\uf05a", glyphColor: "#005FB7" },
        [InfoBar.Success]: { fill: "#DFF6DD", glyph: "\uf058", glyphColor: "#0F7B0F" },
        [InfoBar.Warning]: { fill: "#FFF4CE", glyph: "\uf071", glyphColor: "#9D5D00" },
        [InfoBar.Error]: { fill: "#FDE7E9", glyph: "\uf057", glyphColor: "#C42B1C" }
    })[severity]

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: parent ? Math.min(implicitWidth, parent.width - 48) : implicitWidth
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 12
    leftPadding: 16
    rightPadding: 16

    background: Rectangle {
        radius: 4
        color: bar.look.fill
        border.color: Qt.rgba(0, 0, 0, 0.06)
    }

    contentItem: RowLayout {
        spacing: 12

        Text {
            objectName: "infoBarGlyph"
            text: bar.look.glyph
            font.family: "Awesome Line Icons 1.3.0"
            font.pixelSize: 20
            color: bar.look.glyphColor
        }
        Text {
            objectName: "infoBarTitle"
            text: bar.title
            font: AppTheme.current.typography.bodyStrong
            color: "#1A1A1A"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                objectName: "infoBarMessage"
                Layout.fillWidth: true
                visible: text !== ""
                text: bar.message
                font: AppTheme.current.typography.body
                color: "#1A1A1A"
                wrapMode: Text.Wrap
            }
            ProgressBar {
                objectName: "infoBarProgress"
                Layout.fillWidth: true
                Layout.minimumWidth: 200
                visible: bar.progress >= 0
                value: Math.max(0, Math.min(1, bar.progress))
                Accessible.name: bar.title
            }
        }
    }

    Timer {
        running: bar.opened && bar.duration > 0
        interval: bar.duration
        onTriggered: bar.close()
    }
}
