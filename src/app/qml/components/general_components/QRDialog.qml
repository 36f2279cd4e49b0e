// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// The share dialog: a QR code of `link` and the link as text to copy. Opened
// through UiUtils.showQRDialog(link); the close icon (or Escape) closes it.
Dialog {
    id: dialog

    property string link
    // What the dialog was closed with; the root navigator may set it.
    property var returnValue

    readonly property real maximumWidth: 368
    readonly property real maximumHeight: 756

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 0
    width: Math.min(maximumWidth, (parent ? parent.width : maximumWidth) * 0.9)
    height: Math.min(maximumHeight, implicitHeight, parent ? parent.height - 20 : maximumHeight)
    focus: true

    contentItem: Flickable {
        // Popups do not take the window's mirroring everywhere; the dialog
        // follows the UI language itself.
        LayoutMirroring.enabled: L10n.isRightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: L10n.text("Share", "مشاركة")
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight
        implicitHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: body
            width: parent.width
            spacing: 0

            Item {
                Layout.preferredHeight: 20
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: qrIcon.width + 24
                implicitHeight: qrIcon.height + 24
                radius: 16
                color: "transparent"
                border.width: 1
                border.color: "#C8C6C4"
                SvgIcon {
                    id: qrIcon
                    anchors.centerIn: parent
                    icon: "qr-code.svg"
                    size: 24
                    color: dialog.palette.windowText
                }
            }
            Item {
                Layout.preferredHeight: 10
            }
            Label {
                objectName: "qrDialogTitle"
                Layout.alignment: Qt.AlignHCenter
                text: L10n.text("Share", "مشاركة")
                font: AppTheme.current.typography.bodyLarge
            }
            Item {
                Layout.preferredHeight: 5
            }
            Label {
                objectName: "qrDialogMessage"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L10n.text("Use the QR code to easily share the message of Islam with others",
                                "استخدم رمز الاستجابة السريعة (QR) لمشاركة Tamrel بسهولة مع الآخرين")
                font: AppTheme.current.typography.body
            }
            Item {
                Layout.preferredHeight: 10
            }
            Rectangle {
                // The code's own background is transparent; white behind it
                // keeps it readable by a camera in the dark theme too.
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 150
                implicitHeight: 150
                color: "white"
                CustomQRCode {
                    objectName: "qrDialogCode"
                    anchors.centerIn: parent
                    link: dialog.link
                }
            }
            Item {
                Layout.preferredHeight: 20
            }
            TextWithLines {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                text: L10n.text("Copy Link", "نسخ الرابط")
                style: AppTheme.current.typography.bodyLarge
            }
            Item {
                Layout.preferredHeight: 10
            }
            TextField {
                id: linkField
                objectName: "qrDialogLink"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                text: dialog.link
                readOnly: true
                selectByMouse: true
                // The copy icon sits at the end of the box, in the UI's direction.
                leftPadding: L10n.isRightToLeft ? copyButton.width + 8 : 8
                rightPadding: L10n.isRightToLeft ? 8 : copyButton.width + 8
                // Show where the link starts, not where it ends.
                onTextChanged: cursorPosition = 0
                Component.onCompleted: cursorPosition = 0
                Accessible.name: L10n.text("Link", "الرابط")

                ToolButton {
                    id: copyButton
                    Accessible.onPressAction: clicked()
                    objectName: "qrDialogCopy"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 32
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: L10n.text("Copy link", "نسخ الرابط")
                    ToolTip.visible: hovered && !copiedTip.visible
                    ToolTip.delay: 600
                    ToolTip.text: Accessible.name
                    HoverHandler {
                        id: copyHover
                        cursorShape: Qt.PointingHandCursor
                    }
                    contentItem: Item {
                        SvgIcon {
                            anchors.centerIn: parent
                            icon: "document-copy-2.svg"
                            color: dialog.palette.windowText
                        }
                    }
                    background: Rectangle {
                        color: copyButton.down ? Qt.rgba(0, 0, 0, 0.1) : "transparent"
                        radius: 4
                        border.width: copyButton.visualFocus ? 2 : 0
                        border.color: AppTheme.current.accent
                    }
                    // The whole link, whatever part of the box is selected.
                    onClicked: {
                        Clipboard.setText(dialog.link)
                        copiedTip.showAt(copyButton, L10n.text("copied!", "نسخت!"), copyHover)
                    }
                }
            }
            Item {
                Layout.preferredHeight: 20
            }
        }
    }

    PointerToolTip {
        id: copiedTip
        objectName: "qrDialogCopiedToolTip"
    }

    // Over the top end corner of the dialog.
    ToolButton {
        id: closeButton
        Accessible.onPressAction: clicked()
        objectName: "qrDialogClose"
        parent: dialog.contentItem
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        width: 36
        height: 36
        z: 2
        focusPolicy: Qt.StrongFocus
        Accessible.name: L10n.text("Close", "إغلاق")
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: Accessible.name
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        contentItem: Item {
            SvgIcon {
                anchors.centerIn: parent
                icon: "icon1.svg"
                color: dialog.palette.windowText
            }
        }
        background: Rectangle {
            color: closeButton.down ? Qt.rgba(0, 0, 0, 0.1) : "transparent"
            radius: 4
            border.width: closeButton.visualFocus ? 2 : 0
            border.color: AppTheme.current.accent
        }
        onClicked: dialog.close()
    }
}
