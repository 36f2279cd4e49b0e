// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

TestCase {
    id: testCase
    name: "Listing"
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
            initialItem: Item { objectName: "sectionPage" }
        }
    }

    BrowsingFixture {
        id: fixture
    }

    property StackView stack: null
    readonly property var french: ({ id: 3, abr: "fr", name_ar: "الفرنسية" })
    readonly property var arabic: ({ id: 2, abr: "ar", name_ar: "العربية" })

    function init() {
        SettingsController.updateLocale("en")
        SettingsController.setListingLayout(GridType.Horizontal)
        TestDatabase.reset(5)
        fixture.clearContents()
        createTemporaryObject(rootComponent, testCase)
        stack = createTemporaryObject(stackComponent, testCase)
        Navigators.currentNavigator = Navigators.homeNavigator
    }
    function cleanup() {
        Navigators.currentNavigator = null
    }

    // Pushes a listing the way a language card does.
    function push(language, audience, showArabic) {
        stack.push(listingComponent, { title: "Learn your religion", sharePage: "muslims",
                                       language: language, audience: audience,
                                       showArabic: showArabic === true })
        tryCompare(stack, "busy", false)
        const listing = stack.currentItem
        compare(listing.loading, false)
        // The cards are built between frames.
        tryVerify(() => shownCards(listing).length === Math.min(listing.items.count, 7), 5000, "the first cards")
        return listing
    }
    Component {
        id: listingComponent
        ListingScreen {}
    }

    function names(listing) {
        const result = []
        for (let i = 0; i < listing.items.count; ++i)
            result.push(listing.items.get(i).name)
        return result
    }
    function moreButton(listing) {
        return findChild(listing, "moreButton")
    }
    function pressMore(listing) {
        const button = moreButton(listing)
        verify(button.visible, "the More button is there")
        button.clicked()
    }
    // The cards built by the grid, in model order.
    function shownCards(listing) {
        const grid = findChild(listing, "listingGrid")
        const cells = []
        const children = grid.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].item && children[i].index !== undefined)
                cells.push(children[i])
        }
        return cells.sort((a, b) => a.index - b.index).map(c => c.item)
    }

    function test_paging_data() {
        return [
            { tag: "no contents", count: 0, pages: [0] },
            { tag: "7 contents", count: 7, pages: [7, 7] },
            { tag: "27 contents", count: 27, pages: [7, 27, 27] },
            { tag: "30 contents", count: 30, pages: [7, 27, 30] },
        ]
    }

    function test_paging(data) {
        fixture.addContents(3, true, data.count, "Book")
        // Contents of the other audience and of other languages stay out.
        fixture.addContents(3, false, 3, "Other audience")
        fixture.addContents(5, true, 3, "Other language")
        const listing = push(french, ContentTypes.Muslim)
        for (let page = 0; page < data.pages.length; ++page) {
            const expected = data.pages[page]
            compare(listing.items.count, expected, "after page " + (page + 1))
            compare(listing.pageNumber, page + 1)
            const last = page === data.pages.length - 1
            compare(listing.lastPage, last)
            compare(moreButton(listing).visible, !last)
            if (!last)
                pressMore(listing)
        }
        const expectedNames = []
        for (let i = 1; i <= data.count; ++i)
            expectedNames.push("Book " + i)
        compare(names(listing), expectedNames)
    }

    // A listing with nothing in it says so, in either language; a search
    // that finds nothing says it in the search box instead.
    function test_an_empty_listing_says_so_data() {
        return [
            { tag: "en", locale: "en", text: "No contents yet" },
            { tag: "ar", locale: "ar", text: "لا توجد محتويات بعد" },
        ]
    }
    function test_an_empty_listing_says_so(data) {
        SettingsController.updateLocale(data.locale)
        const listing = push(french, ContentTypes.Muslim)
        const note = findChild(listing, "noContents")
        tryVerify(() => note.visible, 2000, "the empty listing says so")
        compare(note.text, data.text)
        compare(note.Accessible.name, data.text)
        verify(!moreButton(listing).visible)
        SettingsController.updateLocale("en")

        fixture.addContents(3, true, 2, "Book")
        const filled = push(french, ContentTypes.Muslim)
        verify(!findChild(filled, "noContents").visible)
        filled.search("nothing like this")
        compare(filled.items.count, 0)
        verify(!findChild(filled, "noContents").visible, "a search without results is no empty listing")
    }

    function test_more_appends_without_rebuilding_the_shown_cards() {
        fixture.addContents(3, true, 27, "Book")
        const listing = push(french, ContentTypes.Muslim)
        const before = shownCards(listing)
        verify(before.length >= 1)
        pressMore(listing)
        const after = shownCards(listing)
        for (let i = 0; i < before.length; ++i)
            verify(after[i] === before[i], "card " + i + " kept")
    }

    function searchField(listing) {
        return findChild(findChild(listing, "listingSearch"), "searchField")
    }
    // Clicks into the search box and types, key by key, as a person does.
    function typeSearch(listing, text) {
        const field = searchField(listing)
        if (!field.activeFocus)
            mouseClick(field)
        verify(field.activeFocus, "the search box has the keyboard")
        verify(TestKeyboard.type(text))
    }
    function eraseSearch() {
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
    }

    function test_search_after_several_pages_starts_over() {
        fixture.addContents(3, true, 30, "Book")
        fixture.addContents(3, true, 25, "Prayer")
        const listing = push(french, ContentTypes.Muslim)
        pressMore(listing)
        pressMore(listing)
        compare(listing.items.count, 47)

        typeSearch(listing, "Pray")
        compare(listing.pageNumber, 1)
        compare(listing.searchText, "Pray")
        compare(names(listing), ["Prayer 1", "Prayer 2", "Prayer 3", "Prayer 4", "Prayer 5",
                                 "Prayer 6", "Prayer 7"])
        // "More" goes on with page 2 of the new text.
        pressMore(listing)
        compare(listing.items.count, 25)
        compare(listing.items.get(7).name, "Prayer 8")
        verify(listing.lastPage)
        verify(!findChild(listing, "noResultsNote").visible)

        eraseSearch()
        typeSearch(listing, "nothing like this")
        compare(listing.items.count, 0)
        verify(findChild(listing, "noResultsNote").visible)
        // The Arabic names are searched too.
        eraseSearch()
        typeSearch(listing, "محتوى 1")
        verify(listing.items.count > 0)
    }

    // The box keeps the keyboard while results come and go under it: a
    // whole word typed, erased and another typed, in both interfaces.
    function test_typing_erasing_and_typing_again_data() {
        return [
            { tag: "English", locale: "en", first: "Prayer", second: "Book 2",
              firstNames: ["Prayer 1", "Prayer 2", "Prayer 3"], secondNames: ["Book 2"] },
            { tag: "Arabic", locale: "ar", first: "محتوى 3", second: "محتوى 1",
              firstNames: ["Prayer 3"], secondNames: ["Book 1", "Prayer 1"] },
        ]
    }
    function test_typing_erasing_and_typing_again(data) {
        SettingsController.updateLocale(data.locale)
        fixture.addContents(3, true, 2, "Book")
        fixture.addContents(3, true, 3, "Prayer")
        const listing = push(french, ContentTypes.Muslim)
        const field = searchField(listing)

        typeSearch(listing, data.first)
        compare(field.text, data.first)
        verify(field.activeFocus, "still typing after the results came")
        compare(names(listing).sort(), data.firstNames)

        eraseSearch()
        compare(field.text, "")
        compare(listing.items.count, 5)
        verify(field.activeFocus)

        verify(TestKeyboard.type(data.second))
        compare(field.text, data.second)
        verify(field.activeFocus)
        compare(names(listing).sort(), data.secondNames)
        // Escape empties the box and leaves the keyboard in it.
        keyClick(Qt.Key_Escape)
        compare(field.text, "")
        verify(field.activeFocus)
    }

    function test_arabic_switch_data() {
        return [
            { tag: "French", language: french, offered: true },
            { tag: "Arabic", language: arabic, offered: false },
        ]
    }

    function test_arabic_switch(data) {
        fixture.addContents(data.language.id, true, 3, "Book")
        const listing = push(data.language, ContentTypes.Muslim)
        const button = findChild(listing, "arabicSwitch")
        compare(button.visible, data.offered)
        compare(listing.viewAr, false)
        compare(findChild(listing, "listingShareBox").link,
                RouteHelper.domain + "/" + data.language.abr + "/muslims")
        if (!data.offered)
            return
        compare(button.text, "عرض المحتوى باللغة العربية")
        const firstCard = shownCards(listing)[0]
        compare(findChild(firstCard, "cardTitle").text, "Book 1")

        mouseClick(button)
        compare(listing.viewAr, true)
        compare(button.text, "عرض المحتوى باللغة الأصلية (الفرنسية)")
        compare(findChild(listing, "listingShareBox").link,
                RouteHelper.domain + "/fr/muslims?content_lang=ar&real_lang=fr&real_lang_name=الفرنسية")
        // The same cards, with their Arabic titles: nothing was reloaded.
        verify(shownCards(listing)[0] === firstCard)
        compare(findChild(firstCard, "cardTitle").text, "محتوى 1")

        // The button reads the same in the English and the Arabic interface.
        SettingsController.updateLocale("ar")
        compare(button.text, "عرض المحتوى باللغة الأصلية (الفرنسية)")
        mouseClick(button)
        compare(listing.viewAr, false)
        compare(findChild(listing, "listingShareBox").link, RouteHelper.domain + "/fr/muslims")
    }

    function test_listing_opened_in_the_arabic_view() {
        fixture.addContents(3, true, 2, "Book")
        const listing = push(french, ContentTypes.Muslim, true)
        compare(listing.viewAr, true)
        compare(findChild(shownCards(listing)[0], "cardTitle").text, "محتوى 1")
    }

    // The banner grows once its code and picture are drawn; a listing just
    // opened still shows it whole, from its top.
    function test_the_banner_shows_whole_when_the_listing_opens() {
        fixture.addContents(3, true, 30, "Book")
        const listing = push(french, ContentTypes.Muslim)
        const grid = findChild(listing, "listingGrid")
        const banner = findChild(listing, "listingTitle")
        waitForRendering(listing)
        // As the banner's picture arriving late would: the header grows.
        const top = () => grid.headerItem.mapToItem(grid, 0, 0).y
        tryVerify(() => Math.abs(top()) < 1, 2000, "the banner's top at the view's top, at " + top())
        findChild(listing, "bannerPicture").height += 120
        tryVerify(() => Math.abs(top()) < 1, 2000, "still whole after it grew, at " + top())
        verify(banner.visible)
        // Once the user scrolls, a growing banner leaves the view alone.
        grid.flick(0, -2000)
        tryVerify(() => !grid.moving, 5000)
        const scrolled = grid.contentY
        findChild(listing, "bannerPicture").height += 40
        wait(50)
        verify(Math.abs(grid.contentY - scrolled) < 1, "the view stays where the user took it")
    }

    function test_layout_switch_keeps_the_state() {
        fixture.addContents(3, true, 30, "Book")
        const listing = push(french, ContentTypes.Muslim)
        const search = searchField(listing)
        typeSearch(listing, "Book")
        pressMore(listing)
        compare(listing.gridType, GridType.Horizontal)
        verify(findChild(shownCards(listing)[0], "cardImageBox").height === 200, "picture above the text")
        compare(findChild(listing, "layoutGlyph").rotation, 90)

        mouseClick(findChild(listing, "layoutSwitch"))
        compare(listing.gridType, GridType.Vertical)
        compare(findChild(listing, "layoutGlyph").rotation, 0)
        const card = shownCards(listing)[0]
        compare(findChild(card, "cardImageBox").height, 120)
        compare(findChild(card, "cardImageBox").width, 80)
        compare(listing.items.count, 27)
        compare(listing.pageNumber, 2)
        compare(listing.lastPage, false)
        compare(listing.searchText, "Book")
        compare(search.text, "Book")

        mouseClick(findChild(listing, "layoutSwitch"))
        compare(listing.gridType, GridType.Horizontal)
        compare(listing.items.count, 27)
    }

    function test_a_listing_opens_in_the_layout_chosen_last() {
        fixture.addContents(3, true, 3, "Book")
        const first = push(french, ContentTypes.Muslim)
        compare(first.gridType, GridType.Horizontal)
        mouseClick(findChild(first, "layoutSwitch"))
        compare(first.gridType, GridType.Vertical)
        compare(SettingsController.listingLayout(), GridType.Vertical)

        // Another listing, of another audience and language: the same layout.
        const second = push(arabic, ContentTypes.NonMuslim)
        compare(second.gridType, GridType.Vertical)
        compare(findChild(second, "layoutGlyph").rotation, 0)
        mouseClick(findChild(second, "layoutSwitch"))
        compare(push(french, ContentTypes.Muslim).gridType, GridType.Horizontal)
    }

    function test_the_log_receives_the_listing_lines() {
        fixture.addContents(3, true, 10, "Book")
        const before = TestFiles.readBytes("log.txt").split("\n").length
        const listing = push(french, ContentTypes.Muslim)
        pressMore(listing)
        const lines = TestFiles.readBytes("log.txt").split("\n").slice(before - 1).filter(l => l.length > 0)
        const messages = lines.map(l => l.replace(/^.* - /, ""))
        compare(messages, ["Trying to get contents content", "Contents fetched", "Data fetched setting to false",
                           "Trying to get contents content", "Contents fetched"])
        // Each line starts with the local date and time.
        for (const line of lines)
            verify(/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}.* - /.test(line), line)
    }

    function test_back_arrow_returns_to_the_section_page() {
        const listing = push(french, ContentTypes.Muslim)
        compare(findChild(listing, "listingTitle").text, "Learn your religion")
        mouseClick(findChild(listing, "listingBackArrow"))
        tryCompare(stack, "depth", 1)
        compare(stack.currentItem.objectName, "sectionPage")
    }

    function test_a_card_opens_the_content_page() {
        fixture.addContents(3, true, 2, "Book")
        const listing = push(french, ContentTypes.Muslim)
        mouseClick(shownCards(listing)[1], 30, 30)
        tryCompare(stack, "busy", false)
        compare(stack.depth, 3)
        compare(stack.currentItem.content.name, "Book 2")
        compare(stack.currentItem.showArabic, false)
    }
}
