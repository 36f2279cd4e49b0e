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

    function test_names_follow_the_ui_language() {
        const page = listingPage()
        SettingsController.updateLocale("ar")
        compare(findChild(page, "listingBackArrow").Accessible.name, "رجوع")
        compare(findChild(page, "layoutSwitch").Accessible.name, "تبديل طريقة العرض")
        compare(findChild(page, "moreButton").Accessible.name, "المزيد")
        compare(findChild(page, "cardShare").Accessible.name, "مشاركة")
    }
}
