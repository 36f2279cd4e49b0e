// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest
import "bidi.js" as Bidi

TestCase {
    id: testCase
    name: "SectionPages"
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
    Component { id: homeComponent; Home { anchors.fill: parent } }
    Component { id: discoverComponent; DiscoverIslam { anchors.fill: parent } }
    Component { id: learnComponent; LearnIslam { anchors.fill: parent } }
    Component { id: homeRouterComponent; HomeRouter {} }
    Component { id: discoverRouterComponent; DiscoverIslamRouter {} }
    Component { id: learnRouterComponent; LearnIslamRouter {} }

    BrowsingFixture {
        id: fixture
    }
    SignalSpy {
        id: pageRequests
        target: Navigators
        signalName: "pageRequested"
    }

    property RootNavigator rootNavigator: null

    function init() {
        SettingsController.updateLocale("en")
        TestDatabase.reset(5)
        fixture.clearContents()
        rootNavigator = createTemporaryObject(rootComponent, testCase)
        pageRequests.clear()
    }
    function cleanup() {
        Navigators.currentNavigator = null
    }
    function cleanupTestCase() {
        SettingsController.updateLocale("en")
        TestDatabase.reset(5)
    }

    function toArray(list) {
        const array = []
        for (let i = 0; i < list.length; ++i)
            array.push(list[i])
        return array
    }

    function sections() {
        return [
            { tag: "home", component: homeComponent, key: Navigators.homeNavigator,
              en: "Tamrel", ar: "موسوعة Tamrel", page: "", section: "home-screen" },
            { tag: "discover", component: discoverComponent, key: Navigators.discoverIslamNavigator,
              en: "Discover Islam", ar: "تعرف على الإسلام", page: "/discover-islam-languages",
              section: "discover-islam" },
            { tag: "learn", component: learnComponent, key: Navigators.learnIslamNavigator,
              en: "Learn your religion", ar: "تعلم دينك", page: "/learn-islam", section: "learn-islam" },
        ]
    }

    function openSection(data) {
        const view = createTemporaryObject(data.component, testCase)
        verify(view)
        Navigators.currentNavigator = data.key
        compare(data.key.navigator, view)
        compare(view.depth, 1)
        return view
    }

    function cards(page) {
        return toArray(findChild(page, "languageFlow").children).filter(c => c.language !== undefined)
    }
    function card(page, abr) {
        return cards(page).find(c => c.language.abr === abr) || null
    }

    function test_pages_by_section_and_language_data() {
        return sections()
    }

    function test_pages_by_section_and_language(data) {
        const page = openSection(data).currentItem
        compare(findChild(page, "sectionHeading").text, data.en)
        compare(findChild(page, "sectionSubtitle").text,
                "An electronic encyclopedia of selected material for introducing Islam and teaching it in different languages")
        compare(findChild(page, "sectionShareBox").link, RouteHelper.domain + "/en" + data.page)
        compare(findChild(page, "languageSelector").section, data.section)

        // The UI language changes the texts and the link at once.
        SettingsController.updateLocale("ar")
        compare(findChild(page, "sectionHeading").text, data.ar)
        compare(findChild(page, "sectionSubtitle").text, "مواد منتقاه للتعريف بالإسلام وتعليمه")
        compare(findChild(page, "sectionShareBox").link, RouteHelper.domain + "/ar" + data.page)
    }

    function test_every_route_name_leads_to_the_section_page_data() {
        return [
            { tag: "home", router: homeRouterComponent, heading: "Tamrel" },
            { tag: "discover", router: discoverRouterComponent, heading: "Discover Islam" },
            { tag: "learn", router: learnRouterComponent, heading: "Learn your religion" },
        ]
    }

    function test_every_route_name_leads_to_the_section_page(data) {
        const router = createTemporaryObject(data.router, testCase)
        for (const name of ["/", "/listing", "", undefined]) {
            const page = createTemporaryObject(router.generateRoute(name), testCase)
            verify(page, "a page for " + name)
            compare(findChild(page, "sectionHeading").text, data.heading)
        }
    }

    // Which buttons a language's card offers, by section and by the audiences
    // whose download has started.
    function test_card_buttons_by_section_and_audiences_data() {
        const rows = []
        const flags = [
            { name: "both", muslim: true, nonMuslim: true },
            { name: "muslim only", muslim: true, nonMuslim: false },
            { name: "non-muslim only", muslim: false, nonMuslim: true },
        ]
        const expected = {
            "home": { "both": [true, true], "muslim only": [true, false], "non-muslim only": [false, true] },
            "discover": { "both": [false, true], "muslim only": [false, false], "non-muslim only": [false, true] },
            "learn": { "both": [true, false], "muslim only": [true, false], "non-muslim only": [false, false] },
        }
        for (const section of sections()) {
            for (const flag of flags) {
                rows.push({ tag: section.tag + ", " + flag.name, section: section, muslim: flag.muslim,
                            nonMuslim: flag.nonMuslim, learn: expected[section.tag][flag.name][0],
                            discover: expected[section.tag][flag.name][1] })
            }
        }
        return rows
    }

    function test_card_buttons_by_section_and_audiences(data) {
        fixture.setAudiences("fr", data.muslim, data.nonMuslim)
        fixture.setAudiences("es", true, true)
        const page = openSection(data.section).currentItem
        const french = card(page, "fr")
        verify(french, "languages with a started download reach the selector")
        compare(findChild(french, "learnButton").visible, data.learn)
        compare(findChild(french, "discoverButton").visible, data.discover)
        const shown = data.learn || data.discover
        compare(french.visible, shown)
        // An empty card takes no room in the flow.
        if (!shown)
            compare(french.height, 0)
        compare(Bidi.readable(findChild(french, "languageNames").text), "French - الفرنسية")
        compare(Bidi.readable(findChild(french, "learnButton").text), "Muslim (slang-m-fr)")
        compare(Bidi.readable(findChild(french, "discoverButton").text), "Non-Muslim (slang-n-fr)")
        // Languages without a started download are not listed at all.
        compare(card(page, "ur"), null)
    }

    // Names and words the server left empty show as nothing, never as
    // "undefined".
    function test_empty_language_columns_data() {
        return [
            { tag: "no Arabic name", column: "name_ar", names: "French", learn: "Muslim (slang-m-fr)" },
            { tag: "no English name", column: "name_en", names: "الفرنسية", learn: "Muslim (slang-m-fr)" },
            { tag: "no word for Muslims", column: "muslim_slang", names: "French - الفرنسية", learn: "Muslim" },
        ]
    }
    function test_empty_language_columns(data) {
        fixture.setAudiences("fr", true, true)
        TestDatabase.execute("UPDATE languages SET " + data.column + " = NULL WHERE abr = 'fr'")
        const page = openSection(sections()[0]).currentItem
        const french = card(page, "fr")
        compare(Bidi.readable(findChild(french, "languageNames").text), data.names)
        compare(Bidi.readable(french.Accessible.name), data.names)
        compare(Bidi.readable(findChild(french, "learnButton").text), data.learn)
    }

    function test_arabic_button_texts() {
        fixture.setAudiences("fr", true, true)
        SettingsController.updateLocale("ar")
        const page = openSection(sections()[0]).currentItem
        const french = card(page, "fr")
        compare(Bidi.readable(findChild(french, "learnButton").text), "مسلم (slang-m-fr)")
        compare(Bidi.readable(findChild(french, "discoverButton").text), "تعرف على الإسلام (slang-n-fr)")
        compare(Bidi.readable(findChild(french, "languageNames").text), "French - الفرنسية")
    }

    function erase() {
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
    }

    function test_search_filters_and_says_when_nothing_matches() {
        fixture.setAudiences("fr", true, true)
        fixture.setAudiences("es", true, false)
        const page = openSection(sections()[0]).currentItem
        const search = findChild(findChild(page, "languageSearch"), "searchField")
        const note = findChild(page, "noResultsNote")
        compare(cards(page).map(c => c.language.abr).sort(), ["es", "fr"])
        verify(!note.visible)

        // Typed as a person types: into the box, erased with Ctrl+A and Backspace.
        mouseClick(search)
        verify(TestKeyboard.type("Fran"))
        compare(search.text, "Fran")
        compare(cards(page).map(c => c.language.abr), ["fr"])
        erase()
        verify(TestKeyboard.type("الإسبانية"))
        compare(cards(page).map(c => c.language.abr), ["es"])
        erase()
        verify(TestKeyboard.type("zz"))
        compare(cards(page).length, 0)
        verify(note.visible)
        compare(note.text, "No results")
        verify(!findChild(page, "noLanguagesNote").visible, "the search found nothing; languages exist")
        SettingsController.updateLocale("ar")
        compare(note.text, "لا توجد نتائج")

        verify(search.activeFocus, "the box kept the keyboard throughout")
        erase()
        compare(cards(page).length, 2)
        verify(!note.visible)
    }

    function test_without_languages_the_page_points_to_settings_data() {
        return [
            { tag: "nothing downloaded", muslim: false, nonMuslim: false, section: 0 },
            // Discover Islam shows nothing of a language with Muslim content only.
            { tag: "only the hidden audience", muslim: true, nonMuslim: false, section: 1 },
        ]
    }

    function test_without_languages_the_page_points_to_settings(data) {
        fixture.setAudiences("fr", data.muslim, data.nonMuslim)
        const page = openSection(sections()[data.section]).currentItem
        const note = findChild(page, "noLanguagesNote")
        verify(note.visible)
        verify(!findChild(page, "noResultsNote").visible)
        mouseClick(findChild(note, "openSettingsButton"))
        compare(pageRequests.count, 1)
        compare(pageRequests.signalArguments[0][0], Navigators.settingsNavigator.index)
    }

    function test_a_hidden_section_loads_its_languages_when_shown() {
        const view = openSection(sections()[2])
        view.visible = false
        fixture.setAudiences("fr", true, false)
        view.visible = true
        verify(card(view.currentItem, "fr"), "the language downloaded meanwhile is listed")
    }

    function test_card_code_opens_the_language_link() {
        fixture.setAudiences("fr", true, true)
        SettingsController.updateLocale("ar")
        const page = openSection(sections()[0]).currentItem
        mouseClick(findChild(card(page, "fr"), "languageQrCode"))
        const dialog = rootNavigator.topDialog
        verify(dialog)
        // The language's link, whatever the UI language.
        compare(dialog.link, RouteHelper.domain + "/fr")
    }

    function test_buttons_open_the_listing_with_the_title_of_the_moment_data() {
        return [
            { tag: "learn en", button: "learnButton", locale: "en", title: "Learn your religion",
              sharePage: "muslims", audience: ContentTypes.Muslim },
            { tag: "discover en", button: "discoverButton", locale: "en", title: "Discover Islam",
              sharePage: "discover-islam", audience: ContentTypes.NonMuslim },
            { tag: "learn ar", button: "learnButton", locale: "ar", title: "تعلم دينك",
              sharePage: "muslims", audience: ContentTypes.Muslim },
            { tag: "discover ar", button: "discoverButton", locale: "ar", title: "تعرف على الإسلام",
              sharePage: "discover-islam", audience: ContentTypes.NonMuslim },
        ]
    }

    function test_buttons_open_the_listing_with_the_title_of_the_moment(data) {
        fixture.setAudiences("fr", true, true)
        SettingsController.updateLocale(data.locale)
        const view = openSection(sections()[0])
        mouseClick(findChild(card(view.currentItem, "fr"), data.button))
        compare(view.depth, 2)
        const listing = view.currentItem
        compare(listing.title, data.title)
        compare(listing.sharePage, data.sharePage)
        compare(listing.audience, data.audience)
        compare(listing.language.abr, "fr")
        compare(listing.showArabic, false)
        SettingsController.updateLocale(data.locale === "en" ? "ar" : "en")
        compare(listing.title, data.title, "the title stays as it was at the press")
    }
}
