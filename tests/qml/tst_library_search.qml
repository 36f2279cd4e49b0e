// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest
import "bidi.js" as Bidi

// The library search as a person uses it: Ctrl+K or the pane's field from
// wherever they are, letters typed into the box (Latin or Arabic, with or
// without harakat) while the results arrive, the arrows, Enter and Escape,
// "More", and the recently opened contents when nothing is typed.
TestCase {
    id: testCase
    name: "LibrarySearch"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    // The window as the program has it, with an engine the test drives.
    Component {
        id: windowComponent
        Item {
            property alias core: core
            property alias engine: engine
            anchors.fill: parent
            LayoutMirroring.enabled: L10n.isRightToLeft
            LayoutMirroring.childrenInherit: true

            FakeEngine {
                id: engine
            }
            CoreScreen {
                id: core
                anchors.fill: parent
                engine: engine
            }
            RootNavigator {
                anchors.fill: parent
            }
        }
    }

    BrowsingFixture {
        id: fixture
    }
    Component {
        id: contentComponent
        ContentShowScreen {}
    }
    Component {
        id: modelComponent
        LibrarySearchModel {}
    }

    // The fixture's contents by a short name: English (1), Arabic (2) and
    // French (3). Four English titles hold "prayer", so that group has more
    // than the three shown at first; "صلاة" is in titles of all three
    // languages (stored with harakat in the Arabic one); "Ramadan" in the
    // English and French titles.
    property var ids: ({})

    function init() {
        failOnWarning(/.?/)
        SettingsController.updateLocale("en")
        TestDatabase.reset(3)
        fixture.clearContents()
        for (const abr of ["en", "ar", "fr"])
            fixture.setAudiences(abr, true, true)
        ids = {
            prayerTimes: fixture.addContent(1, true, "Prayer times explained", "مواقيت الصلاة", "books"),
            nightPrayer: fixture.addContent(1, true, "The night prayer", "صلاة الليل", "audios"),
            travelPrayer: fixture.addContent(1, false, "Prayer while travelling", "الصلاة في السفر", "articles"),
            sickPrayer: fixture.addContent(1, true, "Prayer of the sick", "صلاة المريض", "books"),
            fasting: fixture.addContent(1, true, "Fasting in Ramadan", "الصيام في رمضان", "videos"),
            congregation: fixture.addContent(2, true, "صَلَاةُ الجَمَاعَةِ", "صَلَاةُ الجَمَاعَةِ", "books"),
            arabicFasting: fixture.addContent(2, true, "فضل الصيام", "فضل الصيام", "books"),
            traveller: fixture.addContent(3, true, "La prière du voyageur", "صلاة المسافر", "books"),
            month: fixture.addContent(3, false, "Le mois de Ramadan", "شهر رمضان", "audios")
        }
        verify(TestDatabase.indexLibrary(), "the search tables are filled")
    }

    function cleanup() {
        Navigators.currentNavigator = null
    }

    function cleanupTestCase() {
        SettingsController.updateLocale("en")
    }

    function readyWindow() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        tryCompare(window.engine, "startupCalls", 1)
        window.engine.finish(Engine.SyncOperations)
        tryCompare(window.core, "state", "Ready")
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        return window
    }

    function focused() {
        return testCase.Window.window.activeFocusItem
    }

    function searchPage(window) {
        return findChild(window.core, "librarySearchScreen")
    }

    // The page after Ctrl+K, shown, its box with the keyboard.
    function pressCtrlK(window) {
        keyClick(Qt.Key_K, Qt.ControlModifier)
        const page = searchPage(window)
        verify(page, "Ctrl+K builds the search page")
        tryVerify(() => page.visible, 2000, "the search page shows")
        verify(page.searchField.activeFocus, "the box has the keyboard; it is on " + focused())
        return page
    }

    function settle(page) {
        tryVerify(() => !page.results.busy, 5000, "the search ends")
    }

    // Types `text` a letter at a time; after each letter the results of the
    // query so far arrive, and the box must still have the keyboard.
    function typeInto(page, text) {
        for (const letter of text) {
            verify(TestKeyboard.type(letter))
            settle(page)
            verify(page.searchField.activeFocus, "the box keeps the keyboard after \"" + letter + "\"")
        }
    }

    // The groups as listed: [{ name, ids, hasMore }] in order.
    function groups(page) {
        const listed = []
        for (let row = 0; row < page.results.count; ++row) {
            const entry = page.results.get(row)
            if (entry.firstOfGroup)
                listed.push({ name: page.languageName(entry), ids: [], hasMore: entry.groupHasMore })
            listed[listed.length - 1].ids.push(Number(entry.content.id))
        }
        return listed
    }

    function rowOf(page, contentId) {
        for (let row = 0; row < page.results.count; ++row) {
            if (Number(page.results.get(row).content.id) === contentId)
                return row
        }
        return -1
    }

    function entryAt(page, row) {
        page.resultList.positionViewAtIndex(row, ListView.Contain)
        const entry = page.resultList.itemAtIndex(row)
        verify(entry, "row " + row + " is built")
        return entry
    }

    function searchStack() {
        return Navigators.librarySearchNavigator.navigator
    }

    function test_ctrl_k_opens_the_search_from_anywhere_and_escape_comes_back_data() {
        return [
            { tag: "section page", open: window => {}, control: false },
            { tag: "content page", open: window => {
                Navigators.pushWidget(Navigators.currentNavigator, contentComponent,
                                      { content: contentRow(ids.nightPrayer) })
            }, control: false },
            { tag: "PDF viewer", open: window => {
                UiUtils.viewAttachment({ extension: "PDF", file: "/storage/contents/1/missing.pdf" }, "A book")
            }, control: false },
            { tag: "text field of the settings", open: window => {
                window.core.selectPage(3)
                const field = findChild(findChild(window.core, "settingsScreen"), "languageSearch")
                verify(field, "the settings' search field")
                tryVerify(() => field.visible && field.width > 0)
                mouseClick(field)
                verify(field.activeFocus)
                // Ctrl+K is also the fields' "delete to the end of the line".
                TestKeyboard.type("fr")
                field.cursorPosition = 0
            }, control: true },
        ]
    }

    function test_ctrl_k_opens_the_search_from_anywhere_and_escape_comes_back(data) {
        const window = readyWindow()
        data.open(window)
        const before = Navigators.currentNavigator
        const stack = before.navigator
        const shown = stack ? stack.currentItem : null
        if (stack)
            tryCompare(stack, "busy", false)
        const focusBefore = focused()

        const page = pressCtrlK(window)
        compare(Navigators.currentNavigator, Navigators.librarySearchNavigator)
        compare(page.searchField.Accessible.name, "Search the library")

        keyClick(Qt.Key_Escape)
        verify(!page.visible, "Escape leaves the search")
        compare(Navigators.currentNavigator, before, "back to the page of " + data.tag)
        if (stack) {
            compare(stack.currentItem, shown, "the same page, as it was")
            verify(shown.visible)
        }
        verify(!page.searchField.activeFocus, "the hidden box no longer takes the keys")
        verify(focused() && focused().visible, "the keyboard is on the page shown: " + focused())
        if (data.control) {
            compare(focused(), focusBefore, "the keyboard goes back to the control that had it")
            compare(focused().text, "fr", "Ctrl+K left the field's text alone")
        }
    }

    // A content row as a listing hands it to the content page.
    function contentRow(id) {
        const row = TestDatabase.rows("SELECT contents.*, languages.abr AS language_abr, content_types.key AS content_type"
                                      + " FROM contents JOIN languages ON languages.id = contents.language_id"
                                      + " JOIN content_types ON content_types.id = contents.content_type_id"
                                      + " WHERE contents.id = ?", [id])[0]
        row.subject_category_name = "Tamrel للمسلمين"
        return row
    }

    // The rows always end as the last query's, whatever the earlier ones
    // still deliver; an earlier query's rows stay until the next query's
    // first group arrives, so the page does not flash empty between letters.
    function test_the_newest_query_wins_data() {
        return [
            { tag: "one after the other", queries: ["prayer", "ramadan"], expected: ["fasting", "month"] },
            { tag: "letter by letter", queries: ["r", "ra", "ram", "rama", "ramad"], expected: ["fasting", "month"] },
            { tag: "to a query with no results", queries: ["prayer", "zqx"], expected: [] },
            { tag: "back to nothing", queries: ["prayer", ""], expected: ["month", "congregation"] },
        ]
    }

    function test_the_newest_query_wins(data) {
        const model = createTemporaryObject(modelComponent, testCase,
                                            { recentIds: [ids.month, ids.congregation] })
        tryVerify(() => !model.busy, 5000)
        for (const query of data.queries) {
            const before = model.count
            model.query = query
            compare(model.count, before, "the rows stay while \"" + query + "\" is read")
            // The next query comes while this one may still be running.
            tryVerify(() => model.count > 0 || !model.busy, 5000)
        }
        tryVerify(() => !model.busy, 5000)
        const listed = []
        for (let row = 0; row < model.count; ++row)
            listed.push(Number(model.get(row).content.id))
        compare(listed, data.expected.map(name => ids[name]))
    }

    function test_typing_shows_results_grouped_by_language_data() {
        return [
            { tag: "latin", locale: "en", typed: "ramadan",
              groups: [["English", ["fasting"]], ["French", ["month"]]], marked: "Ramadan" },
            { tag: "latin, capitals", locale: "en", typed: "RAMADAN",
              groups: [["English", ["fasting"]], ["French", ["month"]]], marked: "Ramadan" },
            { tag: "arabic", locale: "en", typed: "صلاة",
              groups: [["English", ["nightPrayer", "sickPrayer", "prayerTimes", "travelPrayer"]],
                       ["Arabic", ["congregation"]], ["French", ["traveller"]]] },
            { tag: "arabic with harakat typed", locale: "en", typed: "صَلَاة",
              groups: [["English", ["nightPrayer", "sickPrayer", "prayerTimes", "travelPrayer"]],
                       ["Arabic", ["congregation"]], ["French", ["traveller"]]] },
            { tag: "arabic in the arabic interface", locale: "ar", typed: "صلاة",
              groups: [["الإنجليزية", ["nightPrayer", "sickPrayer", "prayerTimes", "travelPrayer"]],
                       ["العربية", ["congregation"]], ["الفرنسية", ["traveller"]]] },
            { tag: "latin in the arabic interface", locale: "ar", typed: "ramadan",
              groups: [["الإنجليزية", ["fasting"]], ["الفرنسية", ["month"]]], marked: "Ramadan" },
        ]
    }

    function test_typing_shows_results_grouped_by_language(data) {
        SettingsController.updateLocale(data.locale)
        const window = readyWindow()
        const page = pressCtrlK(window)
        typeInto(page, data.typed)
        compare(page.searchField.text, data.typed)
        tryVerify(() => page.results.count > 0, 5000, "results arrive")

        const listed = groups(page)
        compare(listed.map(g => g.name), data.groups.map(g => g[0]), "one group per language, in order")
        for (let i = 0; i < listed.length; ++i) {
            const expected = data.groups[i][1].map(name => ids[name])
            // The first three of a group show; "More" has the rest.
            compare(listed[i].ids.length, Math.min(3, expected.length), listed[i].name)
            compare(listed[i].hasMore, expected.length > 3, listed[i].name + " has more")
            for (const id of listed[i].ids)
                verify(expected.indexOf(id) >= 0, "content " + id + " belongs in " + listed[i].name)
        }

        // The matched letters are marked in the title, the rest left as is.
        const first = page.results.get(0)
        verify(first.titleHtml.indexOf("<b><font") >= 0, first.titleHtml)
        if (data.marked)
            verify(first.titleHtml.indexOf(">" + data.marked + "</font></b>") >= 0, first.titleHtml)
        compare(first.titleHtml.replace(/<[^>]*>/g, ""), first.title)

        // Headings name the groups on the page, in the interface's language.
        const heading = findChild(entryAt(page, 0), "groupHeading")
        verify(heading.visible)
        compare(heading.text, data.groups[0][0])
        const title = findChild(entryAt(page, 0), "resultTitle")
        compare(title.effectiveHorizontalAlignment, data.locale === "ar" ? Text.AlignRight : Text.AlignLeft,
                "titles start at the start side of the interface")
    }

    function test_nothing_found() {
        const window = readyWindow()
        const page = pressCtrlK(window)
        typeInto(page, "zqx")
        const note = findChild(page, "statusNote")
        tryVerify(() => note.visible)
        compare(note.text, "Nothing found")
        compare(page.results.count, 0)
        SettingsController.updateLocale("ar")
        compare(note.text, "لم يُعثر على شيء")
    }

    function test_arrows_move_enter_opens_escape_goes_back() {
        const window = readyWindow()
        const page = pressCtrlK(window)
        typeInto(page, "prayer")
        tryVerify(() => page.results.count === 3)
        const card = row => findChild(entryAt(page, row), "libraryResultCard")

        keyClick(Qt.Key_Down)
        verify(card(0).activeFocus, "Down from the box goes to the first result")
        keyClick(Qt.Key_Down)
        verify(card(1).activeFocus)
        keyClick(Qt.Key_Down)
        verify(card(2).activeFocus)
        keyClick(Qt.Key_Down)
        verify(findChild(entryAt(page, 2), "moreResults").activeFocus, "the group's More comes after its last result")
        keyClick(Qt.Key_Up)
        verify(card(2).activeFocus)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        verify(card(0).activeFocus)
        keyClick(Qt.Key_Up)
        verify(page.searchField.activeFocus, "Up from the first result goes back to the box")

        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        const opened = Number(page.results.get(1).content.id)
        keyClick(Qt.Key_Return)
        tryCompare(searchStack(), "busy", false)
        compare(searchStack().depth, 2, "Enter opens the content on the search's stack")
        compare(Number(searchStack().currentItem.content.id), opened)
        verify(searchStack().currentItem.title.length > 0)

        keyClick(Qt.Key_Escape)
        tryCompare(searchStack(), "busy", false)
        compare(searchStack().depth, 1)
        verify(page.visible)
        compare(page.searchField.text, "prayer", "the results are as they were")
        verify(card(1).activeFocus, "the result that was opened has the keyboard again")

        // Ctrl+K over a content opened from the results: a new search over
        // it, from the same query, selected; Escape comes back to the content.
        keyClick(Qt.Key_Return)
        tryCompare(searchStack(), "depth", 2)
        tryCompare(searchStack(), "busy", false)
        const content = searchStack().currentItem
        keyClick(Qt.Key_K, Qt.ControlModifier)
        tryCompare(searchStack(), "depth", 3)
        tryCompare(searchStack(), "busy", false)
        const over = searchStack().currentItem
        verify(over.searchField.activeFocus, "the new search's box has the keyboard")
        compare(over.searchField.selectedText, "prayer", "typing replaces the query")
        keyClick(Qt.Key_Escape)
        tryCompare(searchStack(), "depth", 2)
        tryCompare(searchStack(), "busy", false)
        compare(searchStack().currentItem, content, "Escape goes back to the content where Ctrl+K was pressed")
        keyClick(Qt.Key_Escape)
        tryCompare(searchStack(), "depth", 1)
        tryCompare(searchStack(), "busy", false)
        pressCtrlK(window)
        compare(page.searchField.selectedText, "prayer", "typing replaces the query")

        // Letters typed on a result go on with the query in the box.
        keyClick(Qt.Key_Down)
        verify(card(0).activeFocus)
        verify(TestKeyboard.type("s"))
        verify(page.searchField.activeFocus)
        compare(page.searchField.text, "prayers")

        keyClick(Qt.Key_Escape)
        verify(!page.visible, "Escape from the box leaves the search")
        compare(Navigators.currentNavigator, Navigators.homeNavigator)
    }

    // Leaving Home with a content open for the search, then choosing Home in
    // the pane: Home opens on its section page, as after any pane change.
    Component {
        id: openedPageComponent
        Item {}
    }
    function test_a_pane_item_chosen_from_the_search_pops_the_section_under_it() {
        const window = readyWindow()
        const home = Navigators.homeNavigator.navigator
        Navigators.pushWidget(Navigators.homeNavigator, openedPageComponent)
        tryCompare(home, "depth", 2)
        tryCompare(home, "busy", false)
        pressCtrlK(window)
        mouseClick(findChild(findChild(window.core, "navigationPane"), "paneItem0"))
        tryCompare(home, "depth", 1)
        compare(Navigators.currentNavigator, Navigators.homeNavigator)
    }

    // A document opened through the search is the same file as anywhere
    // else: its kept page is offered, and Ctrl+K over it keeps it.
    function test_a_document_opened_from_the_results_finds_its_kept_page() {
        const file = "/storage/contents/" + ids.prayerTimes + "/prayer-times.pdf"
        fixture.addAttachment(ids.prayerTimes, 1, "PDF", file)
        SettingsController.setReadingPosition(file, 12)
        const window = readyWindow()
        const page = pressCtrlK(window)
        typeInto(page, "times")
        tryVerify(() => page.results.count === 1)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(searchStack(), "depth", 2)
        tryCompare(searchStack(), "busy", false)
        const content = searchStack().currentItem
        const quickPdf = findChild(content, "quickPdf")
        tryVerify(() => quickPdf.visible)
        mouseClick(quickPdf)
        tryCompare(searchStack(), "depth", 3)
        tryCompare(searchStack(), "busy", false)
        const viewer = searchStack().currentItem
        compare(viewer.filePath, file)
        compare(viewer.keptPage, 12, "the page kept for the file")

        keyClick(Qt.Key_K, Qt.ControlModifier)
        tryCompare(searchStack(), "depth", 4)
        tryCompare(searchStack(), "busy", false)
        compare(SettingsController.readingPosition(file), 12)
        keyClick(Qt.Key_Escape)
        tryCompare(searchStack(), "depth", 3)
        tryCompare(searchStack(), "busy", false)
        compare(searchStack().currentItem, viewer, "the document is as it was")
        SettingsController.setReadingPosition(file, undefined)
    }

    function test_more_lists_the_rest_of_a_language_data() {
        return [
            { tag: "click", keyboard: false },
            { tag: "keyboard", keyboard: true },
        ]
    }

    function test_more_lists_the_rest_of_a_language(data) {
        const window = readyWindow()
        const page = pressCtrlK(window)
        typeInto(page, "prayer")
        tryVerify(() => page.results.count === 3)
        const more = findChild(entryAt(page, 2), "moreResults")
        verify(more.visible)
        compare(more.text, "More")
        compare(Bidi.readable(more.Accessible.name), "More results in English")

        if (data.keyboard) {
            for (let step = 0; step < 4; ++step)
                keyClick(Qt.Key_Down)
            verify(more.activeFocus)
            keyClick(Qt.Key_Return)
        } else {
            mouseClick(more)
        }
        tryVerify(() => page.results.count === 4, 5000, "the fourth prayer arrives")
        settle(page)
        const listed = groups(page)
        compare(listed.length, 1)
        compare(listed[0].hasMore, false)
        compare(listed[0].ids.slice().sort(), [ids.prayerTimes, ids.nightPrayer, ids.travelPrayer, ids.sickPrayer].sort())
        verify(!findChild(entryAt(page, 3), "moreResults").visible, "nothing more to list")
        if (data.keyboard)
            verify(findChild(entryAt(page, 3), "libraryResultCard").activeFocus, "the keyboard goes on to the new result")
    }

    function test_empty_query_lists_the_recently_opened_newest_first() {
        const window = readyWindow()
        const page = pressCtrlK(window)
        typeInto(page, "ramadan")
        tryVerify(() => page.results.count === 2)

        // Opens one result, then the other, from the results, and comes back.
        const openRow = row => {
            page.focusStop(0, false)
            for (let step = 0; step < row; ++step)
                keyClick(Qt.Key_Down)
            const id = Number(page.results.get(row).content.id)
            keyClick(Qt.Key_Return)
            tryCompare(searchStack(), "depth", 2)
            tryCompare(searchStack(), "busy", false)
            keyClick(Qt.Key_Escape)
            tryCompare(searchStack(), "depth", 1)
            return id
        }
        const first = openRow(0)
        const second = openRow(1)
        compare([first, second], [ids.fasting, ids.month])

        page.searchField.forceActiveFocus()
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        compare(page.searchField.text, "")
        const heading = findChild(page, "recentHeading")
        verify(heading.visible)
        compare(heading.text, "Recently opened")
        settle(page)
        const listed = []
        for (let row = 0; row < page.results.count; ++row)
            listed.push(Number(page.results.get(row).content.id))
        compare(listed.slice(0, 2), [second, first], "newest first")
        compare(listed.filter((id, index) => listed.indexOf(id) !== index), [], "each content once")
        compare(findChild(entryAt(page, 0), "groupHeading").visible, false, "no language headings")
        compare(Bidi.readable(findChild(entryAt(page, 0), "resultDetails").text), "French · Audio")

        // Opening one of them again moves it to the top, without taking the
        // keyboard from its card.
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        const card = findChild(entryAt(page, 1), "libraryResultCard")
        verify(card.activeFocus)
        keyClick(Qt.Key_Return)
        tryCompare(searchStack(), "depth", 2)
        tryCompare(searchStack(), "busy", false)
        tryVerify(() => Number(page.results.get(0).content.id) === first)
        settle(page)
        keyClick(Qt.Key_Escape)
        tryCompare(searchStack(), "depth", 1)
        verify(card.activeFocus, "the card, now first, has the keyboard")
        compare(Number(page.results.get(1).content.id), second)

        SettingsController.updateLocale("ar")
        compare(heading.text, "المفتوحة مؤخرًا")
    }

    function test_the_pane_field_hands_its_typing_to_the_page() {
        const window = readyWindow()
        const paneField = findChild(findChild(window.core, "navigationPane"), "paneSearchField")
        verify(paneField.visible)
        compare(paneField.Accessible.name, "Search the library")
        // Reached as Tab reaches it.
        paneField.forceActiveFocus(Qt.TabFocusReason)
        verify(TestKeyboard.type("ram"))
        const page = searchPage(window)
        verify(page && page.visible, "the first letter opens the page")
        compare(page.searchField.text, "ram", "the other letters follow in the page's box")
        verify(page.searchField.activeFocus)
        compare(paneField.text, "")
        typeInto(page, "adan")
        tryVerify(() => page.results.count === 2)

        keyClick(Qt.Key_Escape)
        verify(!page.visible)
        // A click on the field opens the page as it was left.
        mouseClick(paneField)
        tryVerify(() => page.visible)
        compare(page.searchField.text, "ramadan")
        verify(page.searchField.activeFocus)
    }

    // The pane's way into the search is reached by Tab and opened by the
    // keyboard: Enter on the open pane's field, Space on the compact pane's
    // glyph.
    function test_tab_and_a_key_open_the_search_from_the_pane_data() {
        return [
            { tag: "open pane", width: 1280, control: "paneSearchField", key: Qt.Key_Return },
            { tag: "compact pane", width: 800, control: "paneSearchButton", key: Qt.Key_Space },
        ]
    }

    function test_tab_and_a_key_open_the_search_from_the_pane(data) {
        const window = readyWindow()
        window.anchors.fill = undefined
        window.width = data.width
        window.height = 800
        const control = findChild(findChild(window.core, "navigationPane"), data.control)
        tryVerify(() => control.visible && control.width > 0)
        let reached = false
        for (let step = 0; step < 40 && !reached; ++step) {
            keyClick(Qt.Key_Tab)
            reached = focused() === control
        }
        verify(reached, data.control + " is reached by Tab")
        compare(control.Accessible.name, "Search the library")
        keyClick(data.key)
        const page = searchPage(window)
        tryVerify(() => page && page.visible, 2000, "the key opens the page")
        tryVerify(() => page.searchField.activeFocus)
    }

    // A narrower window keeps a way into the search: the glyph of the
    // compact pane, the field of the pane that opens over the page.
    function test_the_narrow_panes_open_the_search_too_data() {
        return [
            { tag: "compact", width: 800 },
            { tag: "minimal", width: 600 },
        ]
    }

    function test_the_narrow_panes_open_the_search_too(data) {
        const window = readyWindow()
        window.anchors.fill = undefined
        window.width = data.width
        window.height = 800
        const frame = findChild(window.core, "navigationFrame")
        tryCompare(frame, "displayMode", data.tag)
        let page = null
        if (data.tag === "compact") {
            const button = findChild(findChild(window.core, "navigationPane"), "paneSearchButton")
            tryVerify(() => button.visible && button.width > 0)
            compare(button.Accessible.name, "Search the library")
            mouseClick(button)
            page = searchPage(window)
        } else {
            const menuButton = findChild(window.core, "minimalMenuButton")
            // The layout settles on the next frame.
            tryVerify(() => menuButton.mapToItem(window, 0, 0).x === 0 && menuButton.width > 0)
            mouseClick(menuButton)
            const drawer = frame.overlayPane
            tryCompare(drawer, "opened", true)
            const field = findChild(drawer.contentItem, "paneSearchField")
            verify(field.visible)
            field.forceActiveFocus(Qt.TabFocusReason)
            verify(TestKeyboard.type("ram"))
            page = searchPage(window)
            tryCompare(drawer, "visible", false)
            compare(page.searchField.text, "ram")
            compare(findChild(window.core, "minimalTitle").text, "Search the library", "the bar names the page")
        }
        verify(page && page.visible)
        verify(page.searchField.activeFocus)
    }

    function test_a_screen_reader_hears_the_box_the_results_and_more_data() {
        return [
            { tag: "english", locale: "en", typed: "prayer", box: "Search the library",
              card: "Prayer times explained — English — Book", more: "More results in English" },
            { tag: "arabic", locale: "ar", typed: "صلاة", box: "ابحث في المكتبة",
              card: "مواقيت الصلاة — الإنجليزية — كتاب", more: "مزيد من النتائج باللغة الإنجليزية" },
        ]
    }

    function test_a_screen_reader_hears_the_box_the_results_and_more(data) {
        SettingsController.updateLocale(data.locale)
        const window = readyWindow()
        const page = pressCtrlK(window)
        typeInto(page, data.typed)
        tryVerify(() => page.results.count > 0)
        // Every result card built, "More" among them.
        page.resultList.positionViewAtIndex(2, ListView.Contain)

        const nodes = TestAccessibility.tree(page)
        const named = (name, role) => nodes.some(n => Bidi.readable(n.name) === name && n.role === role)
        const button = 0x2B, editableText = 0x2A
        verify(named(data.box, editableText), "the box")
        verify(named(data.card, button), "the card: " + nodes.filter(n => n.role === button).map(n => Bidi.readable(n.name)))
        verify(named(data.more, button), "More")
        verify(nodes.some(n => Bidi.readable(n.name) === L10n.text("English", "الإنجليزية")), "the group's heading")

        // Pressed by a screen reader, a card opens its content.
        const card = findChild(entryAt(page, 0), "libraryResultCard")
        card.Accessible.pressAction()
        tryCompare(searchStack(), "depth", 2)
    }
}
