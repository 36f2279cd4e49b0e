// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// A short notice at the bottom of the window: a title, a message, the
// severity's colour and glyph, and at most one action (such as "Show in
// folder"). A bar without an action goes away by itself; one with an action
// stays, with a close button, until it is used or dismissed, since someone
// who reads slowly or works by keyboard must be able to reach it. Screen
// readers are told of each bar as an alert. The root navigator stacks the
// bars and shows a few at a time.
Popup {
    id: bar

    enum Severity { Info, Success, Warning, Error }

    property string title
    property string message
    property int severity: InfoBar.Info
    // How long a bar without an action stays, in milliseconds; 0 keeps it
    // until closed.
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

    // Set by the root navigator: how far above the lowest place the bar
    // sits, below the bars that came after it.
    property real stackOffset: 0
    // Set by the root navigator while other bars take the places: the bar is
    // open but out of sight and silent, and its time does not run.
    property bool waiting: false

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: !parent ? 0 : waiting ? parent.height + 24 : parent.height - height - 24 - stackOffset
    opacity: waiting ? 0 : 1
    // Out of the window while waiting, rather than pushed back into it.
    margins: -1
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

    readonly property string spokenText: [title, message].filter(part => part !== "").join(" ")

    contentItem: RowLayout {
        spacing: 12
        Accessible.role: Accessible.AlertMessage
        Accessible.ignored: bar.waiting
        Accessible.name: bar.message !== "" ? bar.message : bar.title
        Accessible.description: bar.spokenText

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
        // A bar that waits for its action can be dismissed.
        AbstractButton {
            id: dismiss
            objectName: "infoBarClose"
            visible: bar.actionText !== ""
            implicitWidth: 32
            implicitHeight: 32
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: L10n.text("Close the notice", "إغلاق التنبيه")
            Accessible.onPressAction: clicked()
            onClicked: bar.close()
            Keys.onEscapePressed: bar.close()
            contentItem: Item {
                SvgIcon {
                    anchors.centerIn: parent
                    icon: "icon1.svg"
                    color: "#1A1A1A"
                }
            }
            background: Rectangle {
                radius: 4
                color: dismiss.down ? Qt.rgba(0, 0, 0, 0.12) : dismiss.hovered ? Qt.rgba(0, 0, 0, 0.06) : "transparent"
                border.width: dismiss.visualFocus ? 2 : 0
                border.color: "#1A1A1A"
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }

    // Whether the keyboard is on one of the bar's buttons.
    readonly property bool hasKeyboard: action.activeFocus || dismiss.activeFocus

    // A bar is a popup, which Tab never enters from the page: the keyboard
    // reaches its action only when asked to (F6, as in the notification bars
    // of other programs), and goes back where it was when the bar closes.
    property Item keyboardReturn: null
    // False when there is no action to take the keyboard.
    // `from` is where the keyboard goes back to when the bar closes.
    function takeKeyboard(from) {
        if (!opened || waiting || !action.visible)
            return false
        keyboardReturn = from !== undefined ? from : action.Window.activeFocusItem
        action.forceActiveFocus(Qt.ShortcutFocusReason)
        return true
    }
    // Gives the keyboard back to where it was before the bar took it.
    // When the action opened another page, the control it came from is out
    // of sight: the keyboard starts again at the window's first control
    // rather than stay where Tab reaches nothing that shows.
    function giveKeyboardBack() {
        const item = keyboardReturn
        keyboardReturn = null
        if (!item)
            return
        if (item.visible) {
            item.forceActiveFocus(Qt.OtherFocusReason)
            return
        }
        const start = item.Window.contentItem
        const first = start ? start.nextItemInFocusChain(true) : null
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }
    onAboutToHide: {
        if (hasKeyboard)
            giveKeyboardBack()
        keyboardReturn = null
    }

    Timer {
        running: bar.opened && !bar.waiting && bar.duration > 0 && bar.actionText === "" && !bar.hasKeyboard
        interval: bar.duration
        onTriggered: bar.close()
    }
}
