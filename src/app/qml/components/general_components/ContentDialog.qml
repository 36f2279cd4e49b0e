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
    // A red "Cancel" before the other buttons; it closes the dialog.
    property bool cancelButton: false
    // The other buttons, in order: { text, onClicked, filled (default true) }.
    // A text may be a function that returns it, to follow the UI language.
    // Each handler closes the dialog itself when it is done.
    property var actions: []
    // What the dialog was closed with, e.g. "User canceled dialog".
    property var returnValue
    // The dialog's content below the title, if any: a component, or else a
    // text in the body's type.
    property Component body: null
    property string message

    readonly property color cancelRed: "#E81123"

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.NoAutoClose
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

            Button {
                id: cancel
                Accessible.onPressAction: clicked()
                objectName: "cancelButton"
                visible: dialog.cancelButton
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: L10n.text("Cancel", "إلغاء")
                padding: 10
                // Filled red in every theme.
                background: Rectangle {
                    implicitHeight: 32
                    radius: 50
                    color: cancel.down ? Qt.darker(dialog.cancelRed, 1.2)
                                       : cancel.hovered ? Qt.lighter(dialog.cancelRed, 1.15) : dialog.cancelRed
                }
                contentItem: Text {
                    text: cancel.text
                    font: AppTheme.current.typography.body
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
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
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    onClicked: modelData.onClicked()
                }
            }
        }
    }
}
