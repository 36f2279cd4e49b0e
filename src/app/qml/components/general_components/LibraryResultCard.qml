// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo
import "content_rows.js" as ContentRows

// One result of the library search: the content's picture, its title with
// the matched letters marked, and its language and type. A press opens the
// content's page (the search page does that: `clicked`). Drawn as a listing's
// card, flatter, so that a long list reads quickly.
AbstractButton {
    id: card
    objectName: "libraryResultCard"
    Accessible.onPressAction: clicked()

    // The content row.
    property var content
    // The title as shown, plain and as styled text with the matched letters
    // marked.
    property string title
    property string titleHtml
    // The content's language named in the interface's language.
    property string languageName

    readonly property string typeName: {
        switch (content ? content.content_type : undefined) {
        case "books":
            return L10n.text("Book", "كتاب")
        case "articles":
            return L10n.text("Article", "مقالة")
        case "audios":
            return L10n.text("Audio", "صوتية")
        case "videos":
            return L10n.text("Video", "مرئية")
        case "apps":
            return L10n.text("App", "تطبيق")
        default:
            return content ? L10n.textOf(content.content_type) : ""
        }
    }
    readonly property string details: L10n.compose("%1 · %2", [languageName, typeName])

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 10
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.role: Accessible.Button
    // What a screen reader says of a result: "title — language — type".
    Accessible.name: L10n.compose("%1 — %2 — %3", [title, languageName, typeName])

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 12
        color: card.down ? Qt.darker(card.palette.base, 1.06)
                         : card.hovered ? Qt.darker(card.palette.base, 1.02) : card.palette.base
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? AppTheme.current.accent : "#C8C6C4"
    }

    contentItem: RowLayout {
        spacing: 14

        Item {
            objectName: "resultImageBox"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 64
            Layout.alignment: Qt.AlignVCenter
            clip: true
            ImageView {
                objectName: "resultImage"
                anchors.centerIn: parent
                path: ContentRows.imagePath(card.content)
                fallbackPath: ContentRows.defaultImagePath(card.content)
                requestedHeight: 64
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            // Aligned to the start of the interface, as every line of the
            // page; an Arabic title still reads from right to left within
            // its line.
            Label {
                objectName: "resultTitle"
                Layout.fillWidth: true
                text: card.titleHtml
                textFormat: Text.StyledText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: AppTheme.current.typography.bodyStrong
                Accessible.ignored: true
            }
            Label {
                objectName: "resultDetails"
                Layout.fillWidth: true
                text: card.details
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                font: AppTheme.current.typography.body
                opacity: 0.75
                Accessible.ignored: true
            }
        }
    }
}
