import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// One content of a listing: its picture, a badge with the file type of its
// first attachment, its title, its main action, a download icon (save-as of
// the first attachment) and a share icon (the QR dialog of the content's
// link). A tap anywhere else opens the content's page. ItemHorizontalCard and
// ItemVerticalCard are its two arrangements.
AbstractButton {
    id: card

    // One row of the listing's query.
    property var content
    // Shows the Arabic title rather than the content's own.
    property bool showArabic: false
    // Picture beside the text (false) or above it (true).
    property bool vertical: false

    // The content's first attachment, as a list of at most one row; null
    // until loaded.
    property var attachments: null
    readonly property var firstAttachment: attachments && attachments.length > 0 ? attachments[0] : null

    readonly property string title: content ? String(showArabic ? content.name_ar : content.name) : ""
    readonly property string imagePath: !content ? ""
        : content.image === null || content.image === undefined
          ? "assets/images/default_" + content.content_type + ".png"
          : String(content.image)
    readonly property string shareLink: content
        ? RouteHelper.buildRoute(SettingsController.locale, "content", String(content.content_source_id))
        : ""

    // Loads the first attachment, once per card.
    function fetchdata() {
        if (content)
            attachments = Store.getContentAttachments(content.id, true)
    }
    function openContent() {
        Navigators.pushWidget(Navigators.currentNavigator,
                              Qt.resolvedUrl("../../screens/ContentShowScreen.qml"),
                              { content: content, showArabic: showArabic })
    }
    function download() {
        if (firstAttachment)
            UiUtils.saveAttachmentAs(firstAttachment, card)
    }
    function share() {
        UiUtils.showQRDialog(shareLink)
    }

    Component.onCompleted: fetchdata()

    implicitWidth: Math.min(vertical ? 350 : 500, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: vertical ? 20 : 8
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: title
    onClicked: openContent()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 20
        color: card.palette.base
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? AppTheme.current.accent : "#979593"
    }

    contentItem: GridLayout {
        columns: card.vertical ? 1 : 2
        rowSpacing: 10
        columnSpacing: 8

        Item {
            objectName: "cardImageBox"
            Layout.preferredWidth: card.vertical ? -1 : 80
            Layout.fillWidth: card.vertical
            Layout.preferredHeight: card.vertical ? 200 : 120
            Layout.alignment: Qt.AlignTop
            clip: true
            ImageView {
                objectName: "cardImage"
                anchors.centerIn: parent
                path: card.imagePath
                requestedHeight: 200
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 0

            StatusContainer {
                objectName: "cardBadge"
                visible: card.firstAttachment !== null
                type: StatusContainer.Secondary
                text: card.firstAttachment ? card.firstAttachment.extension : ""
            }
            Item {
                Layout.preferredHeight: 10
            }
            Label {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: card.title
                wrapMode: Text.Wrap
                font: AppTheme.current.typography.bodyStrong
            }
            Item {
                Layout.preferredHeight: 10
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: card.vertical ? 0 : 15

                ContentActions {
                    objectName: "cardActions"
                    content: card.content
                    attachment: card.firstAttachment
                    showIcon: false
                }
                Item {
                    Layout.fillWidth: true
                }
                CardIconButton {
                    objectName: "cardDownload"
                    icon.name: "Component-11.svg"
                    Accessible.name: L10n.text("Download", "تحميل")
                    onClicked: card.download()
                }
                CardIconButton {
                    objectName: "cardShare"
                    icon.name: "share.svg"
                    Accessible.name: L10n.text("Share", "مشاركة")
                    onClicked: card.share()
                }
            }
        }
    }

    // The borderless icon buttons of the action row.
    component CardIconButton: ToolButton {
        id: iconButton
        implicitWidth: 36
        implicitHeight: 36
        focusPolicy: Qt.StrongFocus
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: Accessible.name
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        contentItem: Item {
            SvgIcon {
                anchors.centerIn: parent
                icon: iconButton.icon.name
                size: 22
                color: iconButton.palette.buttonText
            }
        }
        background: Rectangle {
            radius: 6
            color: iconButton.down ? Qt.rgba(0, 0, 0, 0.1) : "transparent"
            border.width: iconButton.visualFocus ? 2 : 0
            border.color: AppTheme.current.accent
        }
    }
}
