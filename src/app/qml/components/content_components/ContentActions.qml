// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import Vexalo

// The main action of a content ("Read Book", "Watch Video"...), which opens
// its attachment. Shows nothing for a content without an attachment, for a
// content type without an action, and for Word documents, which are only
// offered for saving. An attachment that is a link (an application's
// download page) is opened in the default browser, by a button named
// "Open link" that tells the address.
Item {
    id: actions

    // The content row; only content_type is read.
    property var content
    // The attachment the button opens, or null.
    property var attachment: null
    // The content's title as shown where the button is; the opened page shows it.
    property string contentTitle
    // Puts the type's icon before the title.
    property bool showIcon: false
    // Writes a link's address beside the button.
    property bool showAddress: false
    // The button's background; the kit's own when not given.
    property var buttonColor
    // The title's and icon's colour; the kit's button text colour when not
    // given (the media panel writes white on its green).
    property var textColor

    // {title, icon} of the content's type in the UI language, or null when
    // the type has no action. Recomputed whenever the content or the UI
    // language changes.
    readonly property var actionsData: prepareData()
    readonly property bool isLink: UiUtils.isLink(attachment)
    readonly property string address: isLink ? L10n.textOf(attachment.url) : ""

    readonly property bool shown: attachment !== null && attachment !== undefined
                                  && actionsData !== null
                                  && attachment.extension !== "DOC" && attachment.extension !== "DOCX"

    function prepareData() {
        const type = content ? content.content_type : undefined
        if (UiUtils.isLink(attachment) && ["books", "articles", "audios", "videos", "apps"].indexOf(type) >= 0)
            return { title: L10n.text("Open link", "فتح الرابط"), icon: "link-1.svg" }
        switch (type) {
        case "books":
            return { title: L10n.text("Read Book", "قراءة الكتاب"), icon: "open-book.svg" }
        case "articles":
            return { title: "Read Article" }
        case "audios":
            return { title: L10n.text("Listen to audio", "استماع"), icon: "play.svg" }
        case "videos":
            return { title: L10n.text("Watch Video", "مشاهدة المقطع"), icon: "play.svg" }
        case "apps":
            return { title: L10n.text("Download", "التحميل") }
        default:
            return null
        }
    }

    readonly property color shownTextColor: textColor !== undefined && textColor !== null
                                            ? textColor : button.palette.buttonText

    implicitWidth: !shown ? 0 : addressLabel.visible ? button.implicitWidth + 10 + addressLabel.width
                                                     : button.implicitWidth
    implicitHeight: shown ? button.implicitHeight : 0
    visible: shown

    Button {
        id: button
        Accessible.onPressAction: clicked()
        objectName: "contentActionButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: implicitWidth
        visible: actions.shown
        text: actions.actionsData ? actions.actionsData.title : ""
        leftPadding: 10
        rightPadding: 10
        Accessible.name: text
        Accessible.description: actions.address
        ToolTip.visible: hovered && actions.isLink
        ToolTip.delay: 600
        ToolTip.text: actions.address

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        contentItem: Row {
            spacing: 10
            SvgIcon {
                objectName: "contentActionIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: actions.showIcon && !!actions.actionsData && !!actions.actionsData.icon
                icon: actions.actionsData && actions.actionsData.icon ? actions.actionsData.icon : ""
                color: actions.shownTextColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: actions.shownTextColor
            }
        }

        background: Rectangle {
            implicitHeight: 32
            readonly property bool custom: actions.buttonColor !== undefined && actions.buttonColor !== null
            color: custom ? (button.down ? Qt.darker(actions.buttonColor, 1.2) : actions.buttonColor)
                          : button.down ? button.Universal.baseMediumLowColor : button.Universal.baseLowColor
            border.width: button.visualFocus || button.hovered ? 2 : 0
            border.color: button.Universal.baseMediumLowColor
        }

        onClicked: UiUtils.viewAttachment(actions.attachment, actions.contentTitle)
    }

    Label {
        id: addressLabel
        objectName: "linkAddress"
        anchors.left: button.right
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, 360)
        visible: actions.shown && actions.showAddress && actions.isLink
        text: actions.address
        elide: Text.ElideMiddle
        color: actions.shownTextColor
        font: AppTheme.current.typography.body
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
