// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo
import "language_buttons.js" as LanguageButtons
import "listing_page.js" as ListingPage

// One downloaded language on a section page: its QR code (a click opens the
// share dialog), its names, and a button per audience that opens the listing
// of that audience. Which buttons show depends on the section and on the
// audiences whose download has started; a card without buttons is hidden,
// so it takes no space in the selector's flow.
Rectangle {
    id: card

    // A row of getDownloadedLanguages.
    required property var language
    required property string section

    readonly property bool showLearn: LanguageButtons.offersLearn(section, language)
    readonly property bool showDiscover: LanguageButtons.offersDiscover(section, language)
    // Both names, or the one the row has.
    readonly property string names: {
        const english = L10n.textOf(language.name_en)
        const arabic = L10n.textOf(language.name_ar)
        return english && arabic ? L10n.compose("%1 - %2", [english, arabic])
                                 : L10n.compose("%1", [english || arabic])
    }
    readonly property string shareLink: RouteHelper.buildRoute(language.abr)
    // A short window keeps the code small, so that a card shows its names
    // and buttons without scrolling; the code still reads at that size.
    readonly property bool shortWindow: Window.window !== null && Window.window.height < 800
    readonly property int codeSize: shortWindow ? 96 : 160

    visible: showLearn || showDiscover
    width: 350
    height: visible ? column.implicitHeight + 40 : 0
    radius: 16
    color: "white"

    Accessible.role: Accessible.Grouping
    Accessible.name: names

    // An audience button's text: the audience and, when the row has one, the
    // language's own word for it.
    function audienceText(audience, slang) {
        return L10n.textOf(slang) ? L10n.compose("%1 (%2)", [audience, slang]) : audience
    }

    // Pushes the listing of one audience onto this section's stack.
    function openListing(learn) {
        ListingPage.openListing(Navigators.currentNavigator, card.language, learn)
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        AbstractButton {
            id: codeButton
            Accessible.onPressAction: clicked()
            objectName: "languageQrCode"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: card.codeSize + 10
            implicitHeight: card.codeSize + 10
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: L10n.text("Share: show the QR code of ", "مشاركة: عرض رمز الاستجابة السريعة للغة ") + card.names
            Accessible.description: card.shareLink
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            background: Rectangle {
                radius: 12
                color: Qt.rgba(AppTheme.current.accent.r, AppTheme.current.accent.g, AppTheme.current.accent.b, 0.2)
                border.width: codeButton.visualFocus ? 2 : 0
                border.color: AppTheme.current.accent
            }
            contentItem: Item {
                CustomQRCode {
                    anchors.centerIn: parent
                    link: card.shareLink
                    size: card.codeSize
                }
            }
            onClicked: UiUtils.showQRDialog(card.shareLink)
        }

        Label {
            objectName: "languageNames"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: card.names
            color: "black"
            font: AppTheme.current.typography.bodyStrong
        }

        // Side by side when they fit, else one above the other; centred.
        Flow {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(column.width, buttonsWidth)
            readonly property real buttonsWidth: (card.showLearn ? learnButton.implicitWidth : 0)
                                                 + (card.showDiscover ? discoverButton.implicitWidth : 0)
                                                 + (card.showLearn && card.showDiscover ? spacing : 0)
            spacing: 8

            DefaultButton {
                id: learnButton
                objectName: "learnButton"
                visible: card.showLearn
                text: card.audienceText(L10n.text("Muslim", "مسلم"), card.language.muslim_slang)
                Accessible.name: text
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                onClicked: card.openListing(true)
            }
            OutlinedButton {
                id: discoverButton
                objectName: "discoverButton"
                visible: card.showDiscover
                text: card.audienceText(L10n.text("Non-Muslim", "تعرف على الإسلام"), card.language.non_muslim_slang)
                Accessible.name: text
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                onClicked: card.openListing(false)
            }
        }
    }
}
