// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo
import "language_buttons.js" as LanguageButtons

// The languages whose download has started, as cards under a search box; the
// cards open the content listings.
Column {
    id: selector

    // "home-screen", "discover-islam" or "learn-islam".
    property string section
    property bool loading: false
    // The rows of the latest load.
    property var languages: []
    // The latest load could not read the store: the error is shown, not
    // an empty library.
    property bool readFailed: false

    readonly property alias searchText: searchBox.text
    // The cards this section shows (a language with only the audience the
    // section hides shows none).
    readonly property int shownCount: languages.filter(row => LanguageButtons.showsCard(section, row)).length

    spacing: 20

    function firstTime() {
        loading = true
        fetchData()
        loading = false
    }
    function fetchData() {
        languages = Store.getDownloadedLanguages(searchBox.text)
        readFailed = Store.lastReadFailed
    }

    // Loads when first shown, and again each time its section is shown anew
    // (a section page waits, hidden, while the user downloads languages in
    // Settings); while shown, only the search box reloads it.
    property bool loadedOnce: false
    function showNow() {
        if (!visible)
            return
        if (loadedOnce) {
            fetchData()
        } else {
            loadedOnce = true
            firstTime()
        }
    }
    onVisibleChanged: showNow()
    Component.onCompleted: showNow()

    LoadingScreen {
        width: selector.width
        height: 120
        visible: selector.loading
    }

    SearchBox {
        id: searchBox
        objectName: "languageSearch"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(selector.width, 600)
        visible: !selector.loading
        placeholderText: L10n.text("Search for language", "ابحث عن لغة")
        noResults: text.length > 0 && selector.shownCount === 0 && !selector.readFailed
        onTextChanged: selector.fetchData()
    }

    // Nothing downloaded yet for this section: say where languages come from.
    Column {
        objectName: "noLanguagesNote"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(selector.width, 600)
        visible: !selector.loading && searchBox.text.length === 0 && selector.shownCount === 0
                 && !selector.readFailed
        spacing: 12

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.text("No language has been downloaded for this section yet. Choose languages to download in Settings.",
                            "لم تُنزَّل أي لغة لهذا القسم بعد. اختر اللغات التي تريد تنزيلها من الإعدادات.")
            font: AppTheme.current.typography.body
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        DefaultButton {
            objectName: "openSettingsButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.text("Open Settings", "فتح الإعدادات")
            Accessible.name: text
            onClicked: Navigators.openSettings()
        }
    }

    ReadErrorNote {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(selector.width, 600)
        visible: !selector.loading && selector.readFailed
    }

    // Centred: as wide as the cards of its widest row.
    Flow {
        id: cardFlow
        objectName: "languageFlow"
        readonly property int columns: Math.max(1, Math.floor((selector.width + spacing) / (350 + spacing)))
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(columns, Math.max(1, selector.shownCount)) * (350 + spacing) - spacing
        visible: !selector.loading
        spacing: 20

        Repeater {
            model: selector.languages
            delegate: LanguageCard {
                required property var modelData
                language: modelData
                section: selector.section
            }
        }
    }
}
