// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// A page's share link as a QR code (a tap opens the share dialog) above a
// "Copy Link" button, or beside it where height is short.
Grid {
    id: box

    property string link
    // The side of the code, without its frame.
    property int codeSize: 200
    property bool sideBySide: false

    columns: sideBySide ? 2 : 1
    spacing: sideBySide ? 12 : 5
    horizontalItemAlignment: Grid.AlignHCenter
    verticalItemAlignment: Grid.AlignVCenter

    AbstractButton {
        id: codeButton
        Accessible.onPressAction: clicked()
        objectName: "shareBoxCode"
        implicitWidth: box.codeSize + 2
        implicitHeight: box.codeSize + 2
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: L10n.text("Share: show the QR code", "مشاركة: عرض رمز الاستجابة السريعة")
        Accessible.description: box.link

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        background: Rectangle {
            color: "white"
            radius: box.codeSize / 10
            border.width: codeButton.visualFocus ? 2 : 1
            border.color: "#0A8270"
        }
        contentItem: Item {
            CustomQRCode {
                anchors.centerIn: parent
                link: box.link
                size: box.codeSize
            }
        }
        onClicked: UiUtils.showQRDialog(box.link)
    }

    Button {
        id: copyButton
        Accessible.onPressAction: clicked()
        objectName: "shareBoxCopy"
        text: L10n.text("Copy Link", "نسخ الرابط")
        spacing: 5
        leftPadding: 16
        rightPadding: 16
        font: AppTheme.current.typography.body
        Accessible.name: text

        HoverHandler {
            id: copyHover
            cursorShape: Qt.PointingHandCursor
        }

        background: Rectangle {
            implicitHeight: 36
            radius: 4
            color: copyButton.down ? "#E6F2F0" : "white"
            border.width: copyButton.visualFocus ? 2 : 1
            border.color: "#0A8270"
        }
        contentItem: Row {
            spacing: copyButton.spacing
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "link-1.svg"
                color: "#0A8270"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: copyButton.text
                font: copyButton.font
                color: "#0A8270"
            }
        }
        onClicked: {
            Clipboard.setText(box.link)
            copiedTip.showAt(copyButton, L10n.text("copied!", "نسخت!"), copyHover)
        }
    }

    PointerToolTip {
        id: copiedTip
        objectName: "copiedToolTip"
    }
}
