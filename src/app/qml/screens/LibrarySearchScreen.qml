// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// The search across the whole library: every downloaded language, both
// audiences. The results come grouped by language, a few per language with a
// "More" for the rest; with nothing typed, the contents opened last. The box
// keeps the keyboard while the user types; Down (or Enter) goes on to the
// results, Up and Down move through them, Enter opens one, Escape leaves the
// page for where the user was. Ctrl+K and the pane's search field open it
// (see CoreScreen); it sits first on a stack of its own, so the contents it
// opens come back to it.
Page {
    id: screen

    readonly property alias results: results
    readonly property alias searchField: box
    readonly property alias resultList: list
    // The language whose "More" had the keyboard: its first new result takes
    // it once they arrive.
    property var moreFocusLanguage: null
    // The query it opens with (a search opened over a content that an
    // earlier search opened starts from that search's query).
    property string initialQuery: ""
    // Pushed over a content of the search's stack rather than first on it:
    // Escape goes back to that content.
    readonly property bool overContent: StackView.index > 0
    readonly property bool onTop: StackView.view !== null && StackView.index === StackView.view.depth - 1

    Component.onCompleted: {
        if (initialQuery !== "")
            box.text = initialQuery
    }

    background: Rectangle {
        color: "transparent"
    }

    LibrarySearchModel {
        id: results
        query: box.text
        recentIds: SettingsController.recentlyOpened
        highlightColor: AppTheme.current.accent
        onMoreArrived: (languageId, firstNewRow) => {
            if (screen.moreFocusLanguage !== languageId)
                return
            screen.moreFocusLanguage = null
            screen.focusStop(firstNewRow, false)
        }
    }

    // The page is shown (Ctrl+K, the pane's field): the box takes the
    // keyboard. A text typed elsewhere replaces the query; without one the
    // query stays, selected, so that typing starts a new one.
    Connections {
        target: Navigators
        function onLibrarySearchShown(text) {
            // Only the search on top of the stack: one under a content waits.
            if (screen.onTop)
                screen.takeKeyboard(text)
        }
    }

    function takeKeyboard(text) {
        if (text !== undefined && text !== null) {
            box.text = text
            box.cursorPosition = box.length
        } else {
            box.selectAll()
        }
        box.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    function leave() {
        if (overContent)
            StackView.view.pop()
        else
            Navigators.closeLibrarySearch()
    }

    function languageName(row) {
        return L10n.languageName(row.language) || L10n.textOf(row.content ? row.content.language_abr : "")
    }

    // Opens the content of a row on this page's stack, in its Arabic texts
    // when the query found its Arabic title.
    function open(row) {
        const entry = results.get(row)
        if (!entry.content)
            return
        Navigators.pushWidget(Navigators.currentNavigator, Qt.resolvedUrl("ContentShowScreen.qml"),
                              { content: entry.content, showArabic: entry.arabicTitle === true })
    }

    function more(languageId, fromKeyboard) {
        moreFocusLanguage = fromKeyboard ? languageId : null
        results.more(languageId)
    }

    // The keyboard stops of the results, in order: each card, and after the
    // last card of a language with more hits, its "More". The box comes
    // before the first.
    function focusStop(row, onMore) {
        if (row < 0) {
            box.forceActiveFocus(Qt.BacktabFocusReason)
            return
        }
        if (row >= list.count)
            return
        list.positionViewAtIndex(row, ListView.Contain)
        const entry = list.itemAtIndex(row)
        if (!entry)
            return
        const target = onMore && entry.moreButton.visible ? entry.moreButton : entry.card
        target.forceActiveFocus(Qt.TabFocusReason)
    }
    function stepDown(row, fromMore) {
        const entry = list.itemAtIndex(row)
        if (!fromMore && entry && entry.moreButton.visible)
            focusStop(row, true)
        else if (row + 1 < list.count)
            focusStop(row + 1, false)
    }
    function stepUp(row, fromMore) {
        if (fromMore) {
            focusStop(row, false)
            return
        }
        if (row > 0)
            list.positionViewAtIndex(row - 1, ListView.Contain)
        const previous = row > 0 ? list.itemAtIndex(row - 1) : null
        focusStop(row - 1, !!previous && previous.moreButton.visible)
    }

    // Letters typed on a result go on with the query, at its end in the box.
    function typeOn(event) {
        const modifiers = event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)
        if (modifiers !== 0 || event.text.length === 0 || event.text.charCodeAt(0) < 0x20 || event.text === " ")
            return
        box.forceActiveFocus(Qt.OtherFocusReason)
        box.deselect()
        box.insert(box.length, event.text)
        box.cursorPosition = box.length
        event.accepted = true
    }

    BackArrow {
        objectName: "librarySearchBack"
        // Going back leaves the search, or the search opened over a content.
        goBack: () => screen.leave()
    }

    ColumnLayout {
        id: column
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        // The box's middle level with the back arrow's.
        anchors.topMargin: 7
        // Clear of the back arrow at both sides, and no wider than reads well.
        width: Math.min(parent.width - 2 * 80, 900)
        spacing: 12

        TextField {
            id: box
            objectName: "librarySearchField"
            Layout.fillWidth: true
            // Tall enough for a line of Arabic in either interface language
            // (Noto Sans Arabic's line is half again Noto Sans's): a shorter
            // box shows the Arabic letters cut at the top.
            Layout.preferredHeight: 56
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: L10n.text("Search the library", "ابحث في المكتبة")
            font: AppTheme.current.typography.bodyLarge
            horizontalAlignment: Text.AlignLeft
            // Room for the magnifier at the start side.
            leftPadding: L10n.isRightToLeft ? 12 : 40
            rightPadding: L10n.isRightToLeft ? 40 : 12
            Accessible.name: placeholderText
            Accessible.role: Accessible.EditableText
            Keys.onDownPressed: screen.focusStop(0, false)
            Keys.onReturnPressed: screen.focusStop(0, false)
            Keys.onEnterPressed: screen.focusStop(0, false)

            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                x: L10n.isRightToLeft ? parent.width - width - 12 : 12
                glyph: "\uf002"
                size: 18
                color: box.color
                opacity: 0.6
                Accessible.ignored: true
            }
        }

        Label {
            objectName: "recentHeading"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: results.showingRecent
            text: L10n.text("Recently opened", "المفتوحة مؤخرًا")
            font: AppTheme.current.typography.subtitle
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Label {
            objectName: "statusNote"
            Layout.fillWidth: true
            Layout.topMargin: 8
            readonly property bool nothingFound: !results.showingRecent && results.query.trim().length > 0
                                                 && !results.busy && results.count === 0
            readonly property bool nothingOpened: results.showingRecent && !results.busy && results.count === 0
            visible: !results.searchFailed && (nothingFound || nothingOpened)
            text: nothingFound ? L10n.text("Nothing found", "لم يُعثر على شيء")
                               : L10n.text("The contents you open will show here",
                                           "ستظهر هنا المواد التي تفتحها")
            font: AppTheme.current.typography.body
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ReadErrorNote {
            Layout.fillWidth: true
            Layout.topMargin: 20
            visible: results.searchFailed
        }

        // Tab, like the arrows, may reach a result below the visible part.
        FocusScroller {
            flickable: list
        }

        ListView {
            id: list
            objectName: "libraryResults"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: results
            // No current row: the view would hand its current row the
            // keyboard whenever the rows change, taking it from the box
            // while the user types. The keys above move the focus instead.
            currentIndex: -1
            keyNavigationEnabled: false
            activeFocusOnTab: false
            boundsBehavior: Flickable.StopAtBounds
            bottomMargin: 20
            ScrollBar.vertical: ScrollBar {}

            delegate: Column {
                id: entry

                required property int index
                required property var content
                required property var language
                required property var languageId
                required property string title
                required property string titleHtml
                required property bool firstOfGroup
                required property bool lastOfGroup
                required property bool groupHasMore

                readonly property alias card: card
                readonly property alias moreButton: moreButton
                readonly property string languageName: screen.languageName(entry)

                width: ListView.view.width
                spacing: 8
                topPadding: firstOfGroup && index > 0 ? 20 : 0
                bottomPadding: 8

                Label {
                    objectName: "groupHeading"
                    width: parent.width
                    visible: entry.firstOfGroup
                    text: entry.languageName
                    font: AppTheme.current.typography.subtitle
                    horizontalAlignment: Text.AlignLeft
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                LibraryResultCard {
                    id: card
                    width: parent.width
                    content: entry.content
                    title: entry.title
                    titleHtml: entry.titleHtml
                    languageName: entry.languageName
                    onClicked: screen.open(entry.index)
                    Keys.onUpPressed: screen.stepUp(entry.index, false)
                    Keys.onDownPressed: screen.stepDown(entry.index, false)
                    Keys.onPressed: event => screen.typeOn(event)
                }

                OutlinedButton {
                    id: moreButton
                    objectName: "moreResults"
                    visible: entry.lastOfGroup && entry.groupHasMore
                    text: L10n.text("More", "المزيد")
                    Accessible.name: L10n.compose(L10n.text("More results in %1", "مزيد من النتائج باللغة %1"),
                                                  [entry.languageName])
                    focusPolicy: Qt.StrongFocus
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    onClicked: screen.more(entry.languageId, visualFocus)

                    // The outlined look has no mark of the keyboard's focus.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: height / 2
                        color: "transparent"
                        border.width: 2
                        border.color: AppTheme.current.accent
                        visible: moreButton.visualFocus
                    }
                    Keys.onUpPressed: screen.stepUp(entry.index, true)
                    Keys.onDownPressed: screen.stepDown(entry.index, true)
                    Keys.onPressed: event => screen.typeOn(event)
                }
            }
        }
    }
}
