// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// A library that cannot be read, a damaged database file under the real
// store bridge, shows its error on each screen that reads it, never an empty
// library, and its failure and cause reach log.txt.
TestCase {
    id: testCase
    name: "StoreFailure"
    when: windowShown
    visible: true
    width: 1280
    height: 900

    Component {
        id: rootComponent
        RootNavigator {
            anchors.fill: parent
        }
    }
    Component {
        id: stackComponent
        SectionNavigator {
            key: Navigators.homeNavigator
            anchors.fill: parent
            initialItem: Item {}
        }
    }
    Component {
        id: selectorComponent
        LanguageSelector {
            width: 1000
            section: "home-screen"
        }
    }
    Component {
        id: listingComponent
        ListingScreen {}
    }
    Component {
        id: contentComponent
        ContentShowScreen {}
    }
    Component {
        id: searchComponent
        LibrarySearchScreen {}
    }
    Component {
        id: settingsComponent
        SettingsScreen {
            anchors.fill: parent
            engine: FakeEngine {}
        }
    }

    BrowsingFixture {
        id: fixture
    }

    property StackView stack: null

    function init() {
        SettingsController.updateLocale("en")
        TestDatabase.reset(5)
        fixture.clearContents()
        createTemporaryObject(rootComponent, testCase)
        stack = createTemporaryObject(stackComponent, testCase)
        Navigators.currentNavigator = Navigators.homeNavigator
    }
    function cleanup() {
        Navigators.currentNavigator = null
        verify(TestDatabase.reopen())
        SettingsController.updateLocale("en")
    }

    // The messages of log.txt, without their timestamps.
    function logMessages() {
        return TestFiles.readBytes("log.txt").split("\n").filter(line => line.length > 0)
            .map(line => line.substring(line.indexOf(" - ") + 3))
    }

    function push(component, properties) {
        stack.push(component, properties)
        tryCompare(stack, "busy", false)
        return stack.currentItem
    }
    function openSelector() {
        return createTemporaryObject(selectorComponent, testCase)
    }
    function openListing() {
        return push(listingComponent, { title: "Learn your religion", sharePage: "muslims",
                                        language: { id: 3, abr: "fr", name_ar: "الفرنسية" },
                                        audience: ContentTypes.Muslim })
    }
    function openContent() {
        return push(contentComponent, {
            content: { id: 1, content_source_id: 555, content_type: "books", locale: "fr",
                       language_abr: "fr", subject_category_name: "تعلم دينك", name: "Le titre",
                       name_ar: "العنوان", description: "Court", description_ar: null,
                       full_description: "Long texte", image: null }
        })
    }
    // The search reads off the UI thread: its error shows once the typed
    // query's search has ended.
    function openSearch() {
        const page = push(searchComponent)
        page.searchField.forceActiveFocus()
        verify(TestKeyboard.type("priere"))
        tryVerify(() => !page.results.busy, 5000)
        return page
    }
    function openSettings() {
        const screen = createTemporaryObject(settingsComponent, testCase)
        tryCompare(screen, "loading", false)
        return screen
    }

    function test_a_damaged_library_shows_its_error_data() {
        // emptyState: what the screen shows of an empty library (or of one
        // read well), hidden while the error shows.
        return [
            { tag: "section page", open: openSelector, query: "getDownloadedLanguages",
              emptyState: "noLanguagesNote" },
            { tag: "listing", open: openListing, query: "getContents", emptyState: "moreButton" },
            { tag: "content page", open: openContent, query: "getContentAuthors",
              emptyState: "contentFlickable" },
            { tag: "settings", open: openSettings, query: "getSyncLanguages", emptyState: "noActivities" },
            { tag: "library search", open: openSearch, query: "library search", emptyState: "statusNote" },
        ]
    }

    function test_a_damaged_library_shows_its_error(data) {
        const logged = logMessages().length
        verify(TestDatabase.openCorrupted(), "reads through the damaged file fail")
        const screen = data.open()
        const note = findChild(screen, "readErrorNote")
        verify(note)
        verify(note.visible)
        verify(!findChild(screen, data.emptyState).visible)
        const text = findChild(note, "readErrorText")
        compare(text.text, "The library could not be read")
        compare(note.Accessible.name, "The library could not be read")
        SettingsController.updateLocale("ar")
        compare(text.text, "تعذّرت قراءة المكتبة")
        compare(note.Accessible.name, "تعذّرت قراءة المكتبة")

        // The failure line, and under it SQLite's own words.
        const lines = logMessages().slice(logged)
        const failure = lines.indexOf("The library could not be read: " + data.query)
        verify(failure >= 0, "logged: " + JSON.stringify(lines))
        verify(/^Cause: .*database disk image is malformed/.test(lines[failure + 1]),
               "the cause follows: " + lines[failure + 1])
    }

    function test_the_error_goes_when_the_library_reads_again() {
        fixture.setAudiences("fr", true, true)
        verify(TestDatabase.openCorrupted())
        const selector = openSelector()
        const note = findChild(selector, "readErrorNote")
        verify(note.visible)
        // A search that could not be read found nothing, but says the error.
        mouseClick(findChild(selector, "searchField"))
        keyClick(Qt.Key_F)
        verify(note.visible)
        verify(!findChild(selector, "noResultsNote").visible)

        verify(TestDatabase.reopen())
        keyClick(Qt.Key_Backspace)
        verify(!note.visible)
        const cards = []
        const flow = findChild(selector, "languageFlow")
        for (let i = 0; i < flow.children.length; ++i)
            if (flow.children[i].language !== undefined)
                cards.push(flow.children[i].language.abr)
        compare(cards, ["fr"])
    }
}
