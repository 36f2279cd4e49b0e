// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Keyboard users reach every control of the browsing screens with Tab, hear
// a name for each, and press buttons with Enter as with Space.
TestCase {
    id: testCase
    name: "Keyboard"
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
    Component { id: homeComponent; Home { anchors.fill: parent } }
    Component { id: listingComponent; ListingScreen {} }
    Component { id: contentComponent; ContentShowScreen {} }

    BrowsingFixture {
        id: fixture
    }

    property StackView stack: null

    function init() {
        SettingsController.updateLocale("en")
        SettingsController.setListingLayout(GridType.Horizontal)
        TestDatabase.reset(5)
        fixture.clearContents()
        createTemporaryObject(rootComponent, testCase)
    }
    function cleanup() {
        Navigators.currentNavigator = null
    }

    function pushed(component, properties) {
        stack = createTemporaryObject(stackComponent, testCase)
        Navigators.currentNavigator = Navigators.homeNavigator
        stack.push(component, properties)
        tryCompare(stack, "busy", false)
        return stack.currentItem
    }

    function homePage() {
        fixture.setAudiences("fr", true, true)
        const view = createTemporaryObject(homeComponent, testCase)
        Navigators.currentNavigator = Navigators.homeNavigator
        return view.currentItem
    }
    function listingPage() {
        fixture.addContents(3, true, 9, "Book")
        fixture.addAttachment(1, 1, "PDF", "/storage/contents/1/book.pdf")
        const page = pushed(listingComponent, { title: "Learn your religion", sharePage: "muslims",
                                                language: { id: 3, abr: "fr", name_ar: "الفرنسية" },
                                                audience: ContentTypes.Muslim })
        // The cards are built between frames.
        tryVerify(() => findChild(page, "contentCard") !== null, 5000, "the first card")
        tryVerify(() => findChild(findChild(page, "contentCard"), "contentActionButton").visible, 5000)
        return page
    }
    function contentPage() {
        const id = fixture.addContents(3, true, 1, "Book")[0]
        fixture.addAttachment(id, 1, "PDF", "/storage/contents/1/book.pdf")
        return pushed(contentComponent, { content: { id: id, content_source_id: 9, content_type: "books",
                                                     locale: "fr", language_abr: "fr", name: "Livre",
                                                     name_ar: "كتاب", description: "d", description_ar: "",
                                                     full_description: "f", image: null,
                                                     subject_category_name: "x" } })
    }

    // The controls Tab reaches from the first one, in order, until it comes
    // round again.
    function tabWalk(page) {
        const reached = []
        page.Window.window.requestActivate()
        let first = null
        for (let step = 0; step < 80; ++step) {
            keyClick(Qt.Key_Tab)
            const item = page.Window.window.activeFocusItem
            if (!item)
                break
            if (item === first)
                break
            if (!first)
                first = item
            reached.push(item)
        }
        return reached
    }

    function test_tab_reaches_every_control_with_a_name_data() {
        return [
            { tag: "section page", open: homePage,
              expected: ["shareBoxCode", "shareBoxCopy", "searchField", "languageQrCode", "learnButton",
                         "discoverButton"] },
            { tag: "listing", open: listingPage,
              expected: ["listingBackArrow", "shareBoxCode", "shareBoxCopy", "layoutSwitch", "searchField",
                         "arabicSwitch", "contentCard", "contentActionButton", "cardDownload", "cardShare",
                         "moreButton"] },
            { tag: "content page", open: contentPage,
              expected: ["contentBackArrow", "contentActionButton", "languageToggle", "documentShare",
                         "quickPdf", "attachmentsHeading", "documentQrCode", "copyLongText"] },
        ]
    }

    function test_tab_reaches_every_control_with_a_name(data) {
        const page = data.open()
        const reached = tabWalk(page)
        const names = reached.map(item => item.objectName)
        for (const name of data.expected)
            verify(names.indexOf(name) >= 0, name + " is reached; reached: " + names.join(", "))
        for (const item of reached)
            verify(String(item.Accessible.name).length > 0, item.objectName + " has a name")
    }

    function test_enter_and_space_press_buttons_data() {
        return [
            { tag: "return", key: Qt.Key_Return },
            { tag: "enter", key: Qt.Key_Enter },
            { tag: "space", key: Qt.Key_Space },
        ]
    }

    function test_enter_and_space_press_buttons(data) {
        const page = listingPage()
        const layoutSwitch = findChild(page, "layoutSwitch")
        layoutSwitch.forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key)
        compare(page.gridType, GridType.Vertical)
        const more = findChild(page, "moreButton")
        more.forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key)
        compare(page.pageNumber, 2)
    }

    // A listing of `count` contents, in a window of its own size.
    function longListing(count, locale) {
        SettingsController.updateLocale(locale)
        fixture.addContents(3, true, count, "Book")
        const page = pushed(listingComponent, { title: "Learn your religion", sharePage: "muslims",
                                                language: { id: 3, abr: "fr", name_ar: "الفرنسية" },
                                                audience: ContentTypes.Muslim })
        page.LayoutMirroring.enabled = locale === "ar"
        page.LayoutMirroring.childrenInherit = true
        tryVerify(() => findChild(page, "contentCard") !== null, 5000, "the first card")
        return page
    }
    // Which card of the listing holds `item`, or -1.
    function cardIndex(item) {
        for (let node = item; node; node = node.parent) {
            if (node.index !== undefined && node.content !== undefined && node.item !== undefined)
                return node.index
        }
        return -1
    }

    // Tab goes through the listing as it is read: the controls at the top,
    // then every card of the page in order, each followed by its buttons,
    // then "More"; each has the keyboard in sight.
    function test_tab_goes_through_the_cards_in_reading_order_data() {
        return [ { tag: "en", locale: "en" }, { tag: "ar", locale: "ar" } ]
    }
    function test_tab_goes_through_the_cards_in_reading_order(data) {
        const page = longListing(30, data.locale)
        // From the back arrow, round the page until the back arrow again.
        const backArrow = findChild(page, "listingBackArrow")
        backArrow.forceActiveFocus(Qt.TabFocusReason)
        const reached = []
        for (let step = 0; step < 80; ++step) {
            keyClick(Qt.Key_Tab)
            const item = page.Window.window.activeFocusItem
            if (!item || item === backArrow)
                break
            reached.push(item)
            const place = item.mapToItem(page, 0, 0)
            verify(place.y >= 0 && place.y + item.height <= page.height + 0.5,
                   item.objectName + " " + cardIndex(item) + " in sight at y=" + place.y)
        }
        const names = reached.map(item => item.objectName)
        const cards = reached.filter(item => item.objectName === "contentCard").map(cardIndex)
        compare(cards, [0, 1, 2, 3, 4, 5, 6], "every card of the first page, in order: " + names.join(", "))
        const firstCard = names.indexOf("contentCard")
        compare(names[firstCard - 1], "arabicSwitch", "the first card right after the controls: " + names.join(", "))
        compare(names.slice(firstCard, firstCard + 4), ["contentCard", "cardDownload", "cardShare", "contentCard"])
        compare(names[names.length - 1], "moreButton")
        // Shift+Tab walks back the same way.
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        const back = page.Window.window.activeFocusItem
        compare(cardIndex(back), 6)
    }

    // "More" pressed from the keyboard hands it to the first new card.
    function test_more_from_the_keyboard_goes_on_to_the_first_new_card() {
        const page = longListing(30, "en")
        const more = findChild(page, "moreButton")
        more.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(page.pageNumber, 2)
        const focused = page.Window.window.activeFocusItem
        compare(focused.objectName, "contentCard")
        compare(cardIndex(focused), 7)
        compare(focused.title, "Book 8")
        keyClick(Qt.Key_Tab)
        compare(cardIndex(page.Window.window.activeFocusItem), 7, "its buttons follow")
    }

    // Enter on a card opens its page with the keyboard on it: Tab goes on
    // within the page, not from the window's first control. Escape brings the
    // keyboard back to the card.
    function test_the_keyboard_follows_into_the_page_opened_and_back() {
        const page = longListing(3, "en")
        const card = findChild(page, "contentCard")
        card.forceActiveFocus(Qt.TabFocusReason)
        const depth = stack.depth
        keyClick(Qt.Key_Return)
        tryCompare(stack, "depth", depth + 1)
        tryCompare(stack, "busy", false)
        const opened = stack.currentItem
        const within = (item, container) => {
            for (let up = item; up; up = up.parent)
                if (up === container)
                    return true
            return false
        }
        for (let step = 0; step < 3; ++step) {
            verify(within(page.Window.window.activeFocusItem, opened),
                   "Tab " + step + " is on the opened page: " + page.Window.window.activeFocusItem)
            keyClick(Qt.Key_Tab)
        }
        keyClick(Qt.Key_Escape)
        tryCompare(stack, "depth", depth)
        tryCompare(stack, "busy", false)
        compare(page.Window.window.activeFocusItem, card, "back on the card it opened")
    }

    // The arrows move among the cards as they lie: three to a row here, the
    // row's start on the right in Arabic.
    function test_arrows_move_among_the_cards_data() {
        return [
            { tag: "en", locale: "en", keys: [Qt.Key_Right, Qt.Key_Right, Qt.Key_Down, Qt.Key_Left, Qt.Key_Up, Qt.Key_Left],
              cards: [1, 2, 5, 4, 1, 0] },
            { tag: "ar", locale: "ar", keys: [Qt.Key_Left, Qt.Key_Left, Qt.Key_Down, Qt.Key_Right, Qt.Key_Up, Qt.Key_Right],
              cards: [1, 2, 5, 4, 1, 0] },
        ]
    }
    function test_arrows_move_among_the_cards(data) {
        const page = longListing(30, data.locale)
        compare(findChild(page, "listingGrid").columns, 3)
        const first = findChild(page, "contentCard")
        first.forceActiveFocus(Qt.TabFocusReason)
        compare(cardIndex(first), 0)
        const firstX = first.mapToItem(page, 0, 0).x
        for (let i = 0; i < data.keys.length; ++i) {
            keyClick(data.keys[i])
            const focused = page.Window.window.activeFocusItem
            compare(cardIndex(focused), data.cards[i], "after key " + i)
        }
        // The second card lies to the left of the first in Arabic.
        keyClick(data.locale === "ar" ? Qt.Key_Left : Qt.Key_Right)
        const second = page.Window.window.activeFocusItem
        compare(second.mapToItem(page, 0, 0).x > firstX, data.locale === "en")
    }

    function test_names_follow_the_ui_language() {
        const page = listingPage()
        SettingsController.updateLocale("ar")
        compare(findChild(page, "listingBackArrow").Accessible.name, "رجوع")
        compare(findChild(page, "layoutSwitch").Accessible.name, "تبديل طريقة العرض")
        compare(findChild(page, "moreButton").Accessible.name, "المزيد")
        compare(findChild(page, "cardShare").Accessible.name, "مشاركة")
    }
}
