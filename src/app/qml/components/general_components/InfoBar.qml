import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// A short confirmation at the bottom of the window: a title, a message, the
// severity's colour and glyph, no close button, and at most one action (such
// as "Show in folder"). It goes away by itself, but not while the pointer or
// the keyboard is on its action.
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
    // The action's text; none is shown while it is empty. Pressing it emits
    // actionTriggered and closes the bar.
    property string actionText
    signal actionTriggered()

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
        // Never focused by the bar's opening, which would take the keyboard
        // from the page; F6 brings it here (see takeKeyboard).
        HyperlinkButton {
            id: action
            objectName: "infoBarAction"
            visible: bar.actionText !== ""
            text: bar.actionText
            // A click leaves the keyboard where it was.
            focusPolicy: Qt.TabFocus
            onClicked: {
                bar.actionTriggered()
                bar.close()
            }
            Keys.onEscapePressed: bar.close()
            // Where the keyboard is, on the bar's light fill in either theme.
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                radius: 2
                border.width: action.visualFocus ? 2 : 0
                border.color: "#1A1A1A"
            }
        }
    }

    // A bar is a popup, which Tab never enters from the page: the keyboard
    // reaches its action only when asked to (F6, as in the notification bars
    // of other programs), and goes back where it was when the bar closes.
    property Item keyboardReturn: null
    // False when there is no action to take the keyboard.
    function takeKeyboard() {
        if (!opened || !action.visible)
            return false
        keyboardReturn = action.Window.activeFocusItem
        action.forceActiveFocus(Qt.ShortcutFocusReason)
        return true
    }
    onAboutToHide: {
        if (action.activeFocus && keyboardReturn)
            keyboardReturn.forceActiveFocus(Qt.OtherFocusReason)
        keyboardReturn = null
    }

    Timer {
        running: bar.opened && bar.duration > 0 && !action.activeFocus && !action.hovered
        interval: bar.duration
        onTriggered: bar.close()
    }
}
