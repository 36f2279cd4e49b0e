// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo
import "../components/general_components/content_rows.js" as ContentRows

// One content: its title, who prepared it, its descriptions, its picture, its
// attachments with buttons to view or save them, and its share link as a QR
// code. Documents (books, articles, applications and anything else) and media
// (videos and audios) are laid out differently. The content's own texts and
// its Arabic texts can be switched.
Page {
    id: screen

    // The row of the listing, and the listing's Arabic view at the tap.
    property var content
    property bool showArabic: false

    // Where the page reads authors and attachments; tests hand in their own.
    property QtObject store: Store
    // The engine facade, which downloads missing files again; tests hand in
    // their own.
    property QtObject engine: Engine

    property bool loading: false
    // The store could not be read: the page says so instead of showing a
    // content without its attachments.
    property bool readFailed: false
    property var authors: []
    property var attachments: []
    property bool attachmentsExpanded: false
    property bool viewAr: showArabic

    readonly property bool isMedia: !!content && (content.content_type === "videos" || content.content_type === "audios")
    readonly property bool offersLanguageToggle: !!content && content.locale !== "ar"
    readonly property var firstAttachment: attachments.length > 0 ? attachments[0] : null
    // The page's own title is the content's title in the shown language.
    title: ContentRows.title(content, viewAr)
    readonly property string shortDescription: !content ? "" : L10n.textOf(viewAr ? content.description_ar : content.description)
    readonly property string longText: !content ? "" : L10n.textOf(viewAr ? content.description_ar : content.full_description)
    readonly property string authorName: authors.length > 0 ? L10n.textOf(authors[0].name) : ""
    readonly property string shareLink: !ContentRows.isShareable(content) ? ""
        : RouteHelper.buildRoute(content.language_abr,
                                 content.subject_category_name === "Tamrel للمسلمين" ? "muslim-content" : "discover-islam",
                                 String(content.content_source_id),
                                 viewAr ? [["desired_lang", "ar"]] : [])
    readonly property string imagePath: ContentRows.imagePath(content)
    // The first attachment of each kind the quick icons open.
    readonly property var firstPdf: attachments.find(a => a.extension === "PDF") || null
    readonly property var firstWord: attachments.find(a => a.extension === "DOC" || a.extension === "DOCX") || null
    // Raised when the files may have come back, so that they are looked up
    // again.
    property int filesLookedUp: 0
    // The attachments whose stored file has gone (a link, or an attachment
    // that was never downloaded, is not missing).
    readonly property var missingAttachments: {
        void filesLookedUp
        return attachments.filter(a => isStoredFile(a) && StoredFiles.attachmentPath(L10n.textOf(a.file)) === "")
    }

    function isWord(attachment) {
        return attachment.extension === "DOC" || attachment.extension === "DOCX"
    }
    // An attachment with a file of its own in the storage folder (which may
    // since have gone), rather than a link or nothing.
    function isStoredFile(attachment) {
        return !!attachment && L10n.textOf(attachment.file) !== ""
    }

    function firstTime() {
        loading = true
        if (fetchData())
            loading = false
    }
    // False when the store could not be read: the loading view stays, with
    // its back arrow.
    function fetchData() {
        try {
            authors = store.getContentAuthors(content.id)
            const authorsFailed = store.lastReadFailed === true
            attachments = store.getContentAttachments(content.id)
            readFailed = authorsFailed || store.lastReadFailed === true
            return true
        } catch (error) {
            console.warn("The content could not be read:", error)
            return false
        }
    }
    function share() {
        UiUtils.showQRDialog(shareLink)
    }
    function copyLongText(button, hover) {
        Clipboard.setText(longText)
        copiedTip.showAt(button, L10n.text("copied!", "نسخت!"), hover)
    }

    Component.onCompleted: {
        // The library search lists it among the recently opened contents.
        if (content && content.id)
            SettingsController.noteContentOpened(Number(content.id))
        firstTime()
    }

    background: Rectangle {
        color: "transparent"
    }

    LoadingScreen {
        anchors.fill: parent
        visible: screen.loading
    }

    ReadErrorNote {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 600)
        visible: !screen.loading && screen.readFailed
    }

    FocusScroller {
        flickable: flickable
    }

    // The header bar: the main action (documents only) and the
    // language toggle. It stays while the page scrolls under it, and is the
    // back arrow's own bar: the arrow never covers the page's text.
    Rectangle {
        id: headerBar
        objectName: "headerBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: !screen.loading && !screen.readFailed
        height: Math.max(70, headerRow.implicitHeight + 20)
        color: "#F8F9FB"
        Row {
            id: headerRow
            anchors.centerIn: parent
            // Clear of the back arrow's corner when the window is narrow.
            // (Mirrored with the layout in Arabic.)
            anchors.horizontalCenterOffset: Math.max(0, 80 - (headerBar.width - width) / 2)
            spacing: 10
            ContentActions {
                objectName: "headerActions"
                anchors.verticalCenter: parent.verticalCenter
                visible: shown && !screen.isMedia
                content: screen.content
                contentTitle: screen.title
                attachment: screen.isMedia ? null : screen.firstAttachment
                showIcon: true
                showAddress: true
            }
            OutlinedButton {
                id: languageToggle
                objectName: "languageToggle"
                anchors.verticalCenter: parent.verticalCenter
                visible: screen.offersLanguageToggle
                text: screen.viewAr ? L10n.text("Content in original language", "المادة باللغة الأصلية")
                                    : L10n.text("Material in Arabic", "المادة باللغة العربية")
                Accessible.name: text
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                contentItem: Row {
                    spacing: 8
                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "flag-3.svg"
                        size: 24
                        color: languageToggle.foregroundColor
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: languageToggle.text
                        font: languageToggle.font
                        color: languageToggle.foregroundColor
                    }
                }
                onClicked: screen.viewAr = !screen.viewAr
            }
        }
    }

    Flickable {
        id: flickable
        objectName: "contentFlickable"
        anchors.top: headerBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        visible: !screen.loading && !screen.readFailed
        contentWidth: width
        contentHeight: pageColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: pageColumn
            width: flickable.width
            spacing: 0

            // A file of the content has gone from the storage folder: said
            // above the content, with the offer to download it again.
            RedownloadOffer {
                objectName: "redownloadOffer"
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.leftMargin: 50
                Layout.rightMargin: 50
                visible: screen.missingAttachments.length > 0
                message: L10n.text("A file of this content is not on this computer.",
                                   "أحد ملفات هذه المادة غير موجود على هذا الجهاز.")
                contentId: screen.content ? Number(screen.content.id) : 0
                engine: screen.engine
                onDownloaded: screen.filesLookedUp++
            }

            Loader {
                objectName: "layoutLoader"
                Layout.fillWidth: true
                sourceComponent: screen.loading ? null : screen.isMedia ? mediaLayout : documentLayout
            }
        }
    }

    Component {
        id: documentLayout

        ColumnLayout {
            objectName: "documentLayout"
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 50
                Layout.rightMargin: 50
                Layout.topMargin: 30
                spacing: 30

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 0

                    Label {
                        objectName: "contentTitle"
                        Layout.fillWidth: true
                        text: screen.title
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font: AppTheme.current.typography.titleLarge
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Item { Layout.preferredHeight: 20 }
                    RowLayout {
                        Layout.fillWidth: true
                        PreparationLine {
                            objectName: "preparation"
                            visible: screen.authors.length > 0
                            iconName: "user.svg"
                        }
                        Item { Layout.fillWidth: true }
                        ShareIconButton {
                            objectName: "documentShare"
                            iconName: "share.svg"
                        }
                    }
                    Item { Layout.preferredHeight: 10 }
                    Divider { Layout.fillWidth: true }
                    Item { Layout.preferredHeight: 20 }
                    Label {
                        Layout.fillWidth: true
                        text: L10n.text("Description", "الوصف")
                        font: AppTheme.current.typography.bodyStrong
                        horizontalAlignment: Text.AlignLeft
                    }
                    Item { Layout.preferredHeight: 5 }
                    Label {
                        objectName: "shortDescription"
                        Layout.fillWidth: true
                        text: screen.shortDescription
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font: AppTheme.current.typography.body
                        textFormat: Text.PlainText
                    }
                    Item { Layout.preferredHeight: 20 }
                    AttachmentsBlock {
                        objectName: "attachmentsBlock"
                        Layout.fillWidth: true
                        visible: screen.attachments.length > 0
                    }
                    Item {
                        Layout.preferredHeight: 30
                        visible: screen.attachments.length > 0
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Item { Layout.fillWidth: true }
                        ShareCode {
                            objectName: "documentQrCode"
                        }
                    }
                }

                ImageView {
                    objectName: "contentImage"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: showsNothing ? 0 : 400
                    Layout.preferredHeight: showsNothing ? 0 : implicitHeight
                    path: screen.imagePath
                    fallbackPath: ContentRows.defaultImagePath(screen.content)
                    requestedWidth: 400
                }
            }

            Item { Layout.preferredHeight: 20 }

            // The long text, with a button that copies it.
            Rectangle {
                objectName: "longTextBox"
                Layout.fillWidth: true
                Layout.leftMargin: 50
                Layout.rightMargin: 50
                implicitHeight: longTextColumn.implicitHeight + 40
                radius: 20
                color: "#F8F9FB"

                ColumnLayout {
                    id: longTextColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10
                    TextEdit {
                        objectName: "longText"
                        Layout.fillWidth: true
                        text: screen.longText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: Text.Wrap
                        textFormat: TextEdit.PlainText
                        horizontalAlignment: Text.AlignLeft
                        font: AppTheme.current.typography.body
                        color: "#1A1A1A"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    IconButton {
                        id: copyButton
                        objectName: "copyLongText"
                        iconName: "document-copy.svg"
                        iconColor: "#1A1A1A"
                        Accessible.name: L10n.text("Copy text", "نسخ النص")
                        HoverHandler {
                            id: copyHover
                        }
                        onClicked: screen.copyLongText(copyButton, copyHover)
                    }
                }
            }

            Item { Layout.preferredHeight: 30 }
        }
    }

    Component {
        id: mediaLayout

        Item {
            objectName: "mediaLayout"
            implicitHeight: panel.implicitHeight + 50 + 30

            Rectangle {
                id: panel
                objectName: "mediaPanel"
                x: 16
                y: 50
                width: parent.width - 32
                implicitHeight: panelColumn.implicitHeight + 60
                radius: 20
                // From the darker green near the bottom up to the lighter
                // one at the top (the gradient turned three quarters round).
                gradient: Gradient {
                    GradientStop { position: 1 - 0.9799; color: "#62AFA3" }
                    GradientStop { position: 1 - 0.2813; color: "#0A8270" }
                }

                ColumnLayout {
                    id: panelColumn
                    anchors.fill: parent
                    anchors.margins: 30
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        Item { Layout.fillWidth: true }
                        ShareCode {
                            objectName: "mediaQrCode"
                            framed: true
                        }
                    }
                    PreparationLine {
                        objectName: "preparation"
                        visible: screen.authors.length > 0
                        iconName: "user-1.svg"
                        textColor: "white"
                    }
                    Item { Layout.preferredHeight: 10 }
                    Label {
                        objectName: "contentTitle"
                        Layout.fillWidth: true
                        text: screen.title
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        font: AppTheme.current.typography.titleLarge
                        color: "white"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Item { Layout.preferredHeight: 10 }
                    Label {
                        objectName: "shortDescription"
                        Layout.fillWidth: true
                        text: screen.shortDescription
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        font: AppTheme.current.typography.body
                        color: "white"
                    }
                    Item { Layout.preferredHeight: 20 }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        ContentActions {
                            objectName: "mediaActions"
                            Layout.alignment: Qt.AlignTop
                            content: screen.content
                            contentTitle: screen.title
                            attachment: screen.firstAttachment
                            showIcon: true
                            buttonColor: "#24FFFFFF"
                            textColor: "white"
                        }
                        // The file itself, as on the document layout: kept
                        // elsewhere, or opened in another player.
                        PanelButton {
                            objectName: "mediaSave"
                            Layout.alignment: Qt.AlignTop
                            visible: screen.isStoredFile(screen.firstAttachment)
                            text: L10n.text("Save", "حفظ")
                            iconName: "download.svg"
                            onClicked: UiUtils.saveAttachmentAs(screen.firstAttachment, screen)
                        }
                        PanelButton {
                            objectName: "mediaOpenWith"
                            Layout.alignment: Qt.AlignTop
                            visible: screen.isStoredFile(screen.firstAttachment)
                            text: L10n.text("Open with another application", "فتح بتطبيق آخر")
                            iconName: "open-with.svg"
                            onClicked: UiUtils.openWithDefaultApplication(screen.firstAttachment)
                        }
                        Item { Layout.fillWidth: true }
                        ShareIconButton {
                            objectName: "mediaShare"
                            Layout.alignment: Qt.AlignTop
                            iconName: "share-1.svg"
                            iconSize: 30
                            iconColor: "white"
                        }
                    }
                    Item { Layout.preferredHeight: 10 }
                }
            }
        }
    }

    // "Preparation: <first author>", after the person icon.
    component PreparationLine: Row {
        id: line
        property string iconName
        property color textColor: palette.windowText
        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: preparationLabel.text + screen.authorName

        SvgIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: line.iconName
            color: line.textColor
        }
        Label {
            id: preparationLabel
            anchors.verticalCenter: parent.verticalCenter
            text: L10n.text("Preparation", "إعداد") + ": "
            font: AppTheme.current.typography.bodyStrong
            color: line.textColor
        }
        Label {
            objectName: "authorName"
            anchors.verticalCenter: parent.verticalCenter
            text: screen.authorName
            font: AppTheme.current.typography.body
            color: line.textColor
        }
    }

    component ShareIconButton: IconButton {
        visible: screen.shareLink.length > 0
        Accessible.name: L10n.text("Share", "مشاركة")
        onClicked: screen.share()
    }

    // The share link as a QR code of side 200; a click opens the share dialog.
    component ShareCode: AbstractButton {
        id: codeButton
        visible: screen.shareLink.length > 0
        property bool framed: false
        implicitWidth: 200 + (framed ? 2 : 0)
        implicitHeight: implicitWidth
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: L10n.text("Share: show the QR code", "مشاركة: عرض رمز الاستجابة السريعة")
        Accessible.description: screen.shareLink
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        background: Rectangle {
            radius: 20
            color: codeButton.framed ? "white" : "transparent"
            border.width: codeButton.visualFocus ? 2 : codeButton.framed ? 1 : 0
            border.color: "#0A8270"
        }
        contentItem: Item {
            CustomQRCode {
                anchors.centerIn: parent
                link: screen.shareLink
                size: 200
            }
        }
        onClicked: screen.share()
    }

    // The quick PDF and Word icons, the "Attachments" heading that opens and
    // closes the list, and the list: a line per attachment with its file
    // name, an eye to view it (not for Word files) and a download icon.
    component AttachmentsBlock: ColumnLayout {
        spacing: 0

        Row {
            spacing: 10
            DocumentIconButton {
                objectName: "quickPdf"
                visible: screen.firstPdf !== null
                picture: "pdf.svg"
                Accessible.name: L10n.text("Open the PDF", "فتح ملف PDF")
                onClicked: UiUtils.viewAttachment(screen.firstPdf, screen.title)
            }
            DocumentIconButton {
                objectName: "quickWord"
                visible: screen.firstWord !== null
                picture: "word.svg"
                Accessible.name: L10n.text("Save the Word file", "حفظ ملف Word")
                onClicked: UiUtils.saveAttachmentAs(screen.firstWord, screen)
            }
        }
        Item { Layout.preferredHeight: 10 }
        AbstractButton {
            id: attachmentsHeading
            Accessible.onPressAction: clicked()
            objectName: "attachmentsHeading"
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: headingLabel.text
            Accessible.checkable: true
            Accessible.checked: screen.attachmentsExpanded
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            contentItem: Row {
                spacing: 5
                Label {
                    id: headingLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.text("Attachments", "المرفقات")
                    font: AppTheme.current.typography.bodyStrong
                }
                IconGlyph {
                    objectName: "attachmentsChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    // Up while open, down while closed.
                    glyph: screen.attachmentsExpanded ? "\uf106" : "\uf107"
                    size: 18
                    color: headingLabel.color
                }
            }
            background: Rectangle {
                color: "transparent"
                radius: 4
                border.width: attachmentsHeading.visualFocus ? 2 : 0
                border.color: AppTheme.current.accent
            }
            onClicked: screen.attachmentsExpanded = !screen.attachmentsExpanded
        }
        Item {
            Layout.preferredHeight: 10
            visible: screen.attachmentsExpanded
        }
        Rectangle {
            objectName: "attachmentsList"
            Layout.fillWidth: true
            visible: screen.attachmentsExpanded
            implicitHeight: attachmentLines.implicitHeight + 40
            radius: 20
            color: palette.base
            border.width: 1
            border.color: "#E1DFDD"

            ColumnLayout {
                id: attachmentLines
                anchors.fill: parent
                anchors.margins: 20
                spacing: 8
                Repeater {
                    model: screen.attachmentsExpanded ? screen.attachments : []
                    delegate: RowLayout {
                        id: attachmentLine
                        required property var modelData
                        readonly property string fileName: modelData.file ? StoredFiles.fileName(modelData.file) : ""
                        readonly property bool isLink: UiUtils.isLink(modelData)
                        readonly property string address: isLink ? L10n.textOf(modelData.url) : ""
                        objectName: "attachmentLine"
                        Layout.fillWidth: true
                        spacing: 20
                        Label {
                            objectName: "attachmentName"
                            Layout.fillWidth: true
                            text: attachmentLine.fileName !== "" ? attachmentLine.fileName
                                  : attachmentLine.isLink ? attachmentLine.address
                                  : L10n.text("Not downloaded yet", "لم يُنزَّل بعد")
                            elide: Text.ElideMiddle
                            horizontalAlignment: Text.AlignLeft
                            font: AppTheme.current.typography.bodyLarge
                        }
                        IconButton {
                            objectName: "attachmentView"
                            visible: !attachmentLine.isLink && !screen.isWord(attachmentLine.modelData)
                            iconName: "eye.svg"
                            Accessible.name: L10n.text("View ", "عرض ") + attachmentLine.fileName
                            onClicked: UiUtils.viewAttachment(attachmentLine.modelData, screen.title)
                        }
                        IconButton {
                            objectName: "attachmentOpenLink"
                            visible: attachmentLine.isLink
                            iconName: "link-1.svg"
                            Accessible.name: L10n.text("Open link", "فتح الرابط")
                            Accessible.description: attachmentLine.address
                            onClicked: UiUtils.viewAttachment(attachmentLine.modelData, screen.title)
                        }
                        IconButton {
                            objectName: "attachmentDownload"
                            visible: !attachmentLine.isLink
                            iconName: "download.svg"
                            Accessible.name: L10n.text("Download ", "تحميل ") + attachmentLine.fileName
                            onClicked: UiUtils.saveAttachmentAs(attachmentLine.modelData, screen)
                        }
                        IconButton {
                            objectName: "attachmentOpenWith"
                            visible: screen.isStoredFile(attachmentLine.modelData)
                            iconName: "open-with.svg"
                            Accessible.name: L10n.text("Open with another application ", "فتح بتطبيق آخر ")
                                             + attachmentLine.fileName
                            onClicked: UiUtils.openWithDefaultApplication(attachmentLine.modelData)
                        }
                    }
                }
            }
        }
    }

    // A button of the media panel: white on the panel's green, as the main
    // action is.
    component PanelButton: Button {
        id: panelButton
        property string iconName
        Accessible.onPressAction: clicked()
        Accessible.name: text
        leftPadding: 10
        rightPadding: 10
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        contentItem: Row {
            spacing: 8
            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: panelButton.iconName
                color: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: panelButton.text
                font: panelButton.font
                color: "white"
            }
        }
        background: Rectangle {
            implicitHeight: 32
            color: panelButton.down ? Qt.darker("#24FFFFFF", 1.2) : "#24FFFFFF"
            border.width: panelButton.visualFocus || panelButton.hovered ? 2 : 0
            border.color: Qt.rgba(1, 1, 1, 0.5)
        }
    }

    // One of the document pictures (PDF, Word) as a button.
    component DocumentIconButton: IconButton {
        property string picture
        iconSource: "qrc:/assets/images/" + picture
        iconSize: 32
        iconColor: picture === "pdf.svg" ? "#D93025" : "#2B579A"
    }

    PointerToolTip {
        id: copiedTip
        objectName: "copiedToolTip"
    }

    BackArrow {
        objectName: "contentBackArrow"
    }
}
