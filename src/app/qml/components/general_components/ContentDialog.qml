// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// A modal dialog of the window: a centred title, optional content, and a row
// of equally wide buttons. Opened through Navigators.rootNavigator, which
// closes it on pop().
Dialog {
    id: dialog

    // The share of the window width the dialog takes.
    property real widthFactor: 0.3
    // A "Cancel" before the other buttons; it closes the dialog. It is red,
    // unless an action destroys something: then that action is the red one
    // and Cancel, plain, has the keyboard when the dialog opens.
    property bool cancelButton: false
    // The other buttons, in order: { text, onClicked, filled (default true),
    // destructive (default false) }. A text may be a function that returns
    // it, to follow the UI language. Each handler closes the dialog itself
    // when it is done.
    property var actions: []
    readonly property bool destructive: actions.some(action => action.destructive === true)
    // What Escape does: what Cancel does, or the dialog's own answer when it
    // has no Cancel; nothing when null.
    property var escapeAction: cancelButton ? () => Navigators.rootNavigator.pop("User canceled dialog") : null
    // What the dialog was closed with, e.g. "User canceled dialog".
    property var returnValue
    // The dialog's content below the title, if any: a component, or else a
    // text in the body's type.
    property Component body: null
    property string message

    readonly property color cancelRed: "#E81123"

    // Cancel: filled red, or plain beside an action that destroys something.
    component DialogButton: Button {
        id: button
        property bool red: true
        Accessible.name: text
        Accessible.onPressAction: clicked()
        padding: 10
        background: Rectangle {
            implicitHeight: 32
            radius: 50
            color: button.red ? (button.down ? Qt.darker(dialog.cancelRed, 1.2)
                                             : button.hovered ? Qt.lighter(dialog.cancelRed, 1.15) : dialog.cancelRed)
                              : (button.down ? Qt.rgba(0.5, 0.5, 0.5, 0.35)
                                             : button.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.25) : Qt.rgba(0.5, 0.5, 0.5, 0.16))
            // Where the keyboard is.
            border.width: button.visualFocus ? 2 : 0
            border.color: button.red ? "white" : button.Universal.foreground
        }
        contentItem: Text {
            text: button.text
            font: AppTheme.current.typography.body
            color: button.red ? "white" : button.Universal.foreground
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    parent: Overlay.overlay
    modal: true
    // The dialog holds the keyboard while open; Escape is answered below, so
    // that it gives the same result as the button it stands for.
    focus: true
    closePolicy: Popup.NoAutoClose

    onOpened: {
        if (destructive && cancel.visible)
            cancel.forceActiveFocus(Qt.PopupFocusReason)
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: dialog.opened && dialog.escapeAction !== null && Navigators.rootNavigator !== null
                 && Navigators.rootNavigator.topDialog === dialog
        onActivated: dialog.escapeAction()
    }
    width: parent ? parent.width * widthFactor : implicitWidth
    anchors.centerIn: parent
    padding: 24
    topPadding: 12

    header: Label {
        objectName: "dialogTitle"
        text: dialog.title
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: AppTheme.current.typography.subtitle
        topPadding: 24
        leftPadding: 24
        rightPadding: 24
    }

    contentItem: Loader {
        sourceComponent: dialog.body !== null ? dialog.body : dialog.message !== "" ? messageText : null
        active: sourceComponent !== null
    }

    Component {
        id: messageText
        Label {
            objectName: "dialogMessage"
            text: dialog.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.current.typography.body
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    footer: Pane {
        padding: 24
        topPadding: 12
        // Inside the dialog's one-pixel border.
        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 1
                anchors.rightMargin: 1
                anchors.bottomMargin: 1
                color: dialog.Universal.chromeMediumColor
            }
        }

        RowLayout {
            objectName: "dialogButtons"
            anchors.fill: parent
            spacing: 10

            DialogButton {
                id: cancel
                objectName: "cancelButton"
                visible: dialog.cancelButton
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: L10n.text("Cancel", "إلغاء")
                red: !dialog.destructive
                onClicked: Navigators.rootNavigator.pop("User canceled dialog")
            }

            Repeater {
                model: dialog.actions

                delegate: ThemedButton {
                    required property var modelData
                    objectName: "actionButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: typeof modelData.text === "function" ? modelData.text() : modelData.text
                    buttonStyle: modelData.filled === false ? AppTheme.current.outlinedButton
                                                            : AppTheme.current.defaultButton
                    destructive: modelData.destructive === true
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    onClicked: modelData.onClicked()
                }
            }
        }
    }
}
