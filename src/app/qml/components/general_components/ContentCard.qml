// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo
import "content_rows.js" as ContentRows

// One content of a listing: its picture, a badge with the file type of its
// first attachment, its title, its main action, a download icon (save-as of
// the first attachment) and a share icon (the QR dialog of the content's
// link). A tap anywhere else opens the content's page. ItemHorizontalCard and
// ItemVerticalCard are its two arrangements.
AbstractButton {
    id: card
    objectName: "contentCard"
    Accessible.onPressAction: clicked()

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

    readonly property string title: ContentRows.title(content, showArabic)
    readonly property string imagePath: ContentRows.imagePath(content)
    readonly property string shareLink: ContentRows.isShareable(content)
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
                fallbackPath: ContentRows.defaultImagePath(card.content)
                requestedHeight: 200
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 0

            // The badge's place is kept while there is none, so every card
            // of a listing has the same height.
            Item {
                Layout.preferredHeight: badge.implicitHeight
                Layout.fillWidth: true
                StatusContainer {
                    id: badge
                    objectName: "cardBadge"
                    anchors.left: parent.left
                    visible: card.firstAttachment !== null
                    type: StatusContainer.Secondary
                    text: card.firstAttachment ? card.firstAttachment.extension : ""
                }
            }
            Item {
                Layout.preferredHeight: 10
            }
            // Two lines at most, in a box of two lines' height: the listing
            // lays its cards out in equal cells. The whole title is the
            // card's accessible name.
            Label {
                objectName: "cardTitle"
                Layout.fillWidth: true
                Layout.preferredHeight: titleMetrics.lineSpacing * 2 * 1.35
                verticalAlignment: Text.AlignTop
                text: card.title
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: AppTheme.current.typography.bodyStrong
                FontMetrics {
                    id: titleMetrics
                    font: AppTheme.current.typography.bodyStrong
                }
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
                    contentTitle: card.title
                    attachment: card.firstAttachment
                    showIcon: false
                }
                Item {
                    Layout.fillWidth: true
                }
                IconButton {
                    objectName: "cardDownload"
                    iconName: "Component-11.svg"
                    Accessible.name: L10n.text("Download", "تحميل")
                    onClicked: card.download()
                }
                IconButton {
                    objectName: "cardShare"
                    visible: card.shareLink.length > 0
                    iconName: "share.svg"
                    Accessible.name: L10n.text("Share", "مشاركة")
                    onClicked: card.share()
                }
            }
        }
    }
}
