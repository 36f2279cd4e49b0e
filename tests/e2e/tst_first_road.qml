// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest
import "../qml/bidi.js" as Bidi

// The first road in the real window with the program's own engine: a first
// start shows the welcome dialog, "Lite Version" opens Settings, a language's
// Muslim line queues a download through the confirmation, and the engine
// stores the language's contents.
TestCase {
    id: testCase
    name: "FirstRoad"
    when: windowShown

    Component {
        id: appComponent
        MyApp {}
    }

    function toArray(list) {
        const array = []
        for (let i = 0; i < list.length; ++i)
            array.push(list[i])
        return array
    }

    function shoot(app, name) {
        // Lets the last changes reach the screen first.
        wait(150)
        EndToEnd.shoot(app, name)
    }

    function count(sql, params) {
        return Number(TestDatabase.rows(sql, params || [])[0].n)
    }

    function languageBox(settings, abr) {
        const flow = findChild(settings, "languageFlow")
        for (const box of toArray(flow.children)) {
            if (box.language !== undefined && box.language.abr === abr)
                return box
        }
        return null
    }

    function paneItem(core, index) {
        const item = findChild(findChild(core, "navigationPane"), "paneItem" + index)
        verify(item, "pane item " + index)
        return item
    }

    // A control further down a page: the focus brings it into view, as Tab
    // would, then the pointer clicks it.
    function clickInView(control) {
        verify(control)
        control.forceActiveFocus()
        wait(50)
        mouseClick(control)
    }

    // The cell of the listing's grid that shows the content named `name`;
    // the grid builds the cells it shows.
    function listingCard(listing, name) {
        const grid = findChild(listing, "listingGrid")
        for (const cell of toArray(grid.contentItem.children)) {
            if (cell.item && cell.item.content && cell.item.content.name === name)
                return cell.item
        }
        return null
    }

    // Settings' refresh button sits in the page's header: the wheel brings
    // the top of the page back, as a person would, then it is clicked.
    function pressRefresh(settings) {
        const page = findChild(settings, "settingsContent")
        const refresh = findChild(settings, "refreshButton")
        for (let turn = 0; turn < 80 && refresh.mapToItem(page, 0, 0).y < 0; ++turn) {
            mouseWheel(page, page.width / 2, page.height / 2, 0, 120)
            wait(20)
        }
        verify(refresh.mapToItem(page, 0, 0).y >= 0, "the refresh button scrolled into view")
        mouseClick(refresh)
    }

    // Closes the notices that wait for an answer (a ready language's "Open")
    // with their close buttons, as a person does; the others go by themselves.
    function dismissNotices() {
        for (let i = 0; i < 200 && Navigators.rootNavigator.infoBars.length > 0; ++i) {
            const bar = Navigators.rootNavigator.infoBars.find(b => !b.waiting && b.opened)
            const close = bar ? findChild(bar.contentItem, "infoBarClose") : null
            if (close && close.visible) {
                waitForRendering(bar.contentItem)
                mouseClick(close)
            }
            wait(100)
        }
    }

    function sectionCard(stack, abr) {
        const flow = findChild(stack.currentItem, "languageFlow")
        return toArray(flow.children).find(c => c.language !== undefined && c.language.abr === abr) || null
    }

    // From the Learn section to the book's PDF and to the audio, and back.
    function readingRoad(app, core, language) {
        // The download's notices have gone, so nothing covers the page.
        dismissNotices()
        tryVerify(() => Navigators.rootNavigator.infoBars.length === 0, 20000, "the info bars close")
        mouseClick(paneItem(core, 2))
        const stack = Navigators.learnIslamNavigator.navigator
        verify(stack)
        compare(findChild(stack.currentItem, "sectionHeading").text, "Learn your religion")
        const card = sectionCard(stack, language.abr)
        verify(card, "the downloaded language has a card")
        verify(card.visible)
        shoot(app, "browse_learn_section_en")

        clickInView(findChild(card, "learnButton"))
        tryCompare(stack, "busy", false)
        compare(stack.depth, 2)
        const listing = stack.currentItem
        tryCompare(listing, "loading", false)
        compare(findChild(listing, "listingTitle").text, "Learn your religion")
        verify(listing.items.count > 0, "the listing shows the stored contents")
        const bookName = "Guide pratique de la prière quotidienne"
        tryVerify(() => listingCard(listing, bookName) !== null, 5000, "the book's card")
        shoot(app, "browse_listing_en")

        // The card opens the content page; its main action opens the PDF.
        mouseClick(listingCard(listing, bookName), 30, 30)
        tryCompare(stack, "busy", false)
        compare(stack.depth, 3)
        const contentPage = stack.currentItem
        tryCompare(contentPage, "loading", false)
        compare(findChild(contentPage, "contentTitle").text, bookName)
        shoot(app, "browse_book_page_en")
        const read = findChild(findChild(contentPage, "headerActions"), "contentActionButton")
        compare(read.text, "Read Book")
        mouseClick(read)
        tryCompare(stack, "busy", false)
        compare(stack.depth, 4)
        const pdfPage = stack.currentItem
        tryCompare(pdfPage, "loaded", true, 10000)
        verify(pdfPage.pageCount > 0)
        shoot(app, "browse_pdf_en")
        mouseClick(findChild(pdfPage, "backArrow"))
        tryCompare(stack, "depth", 3)
        tryCompare(stack, "busy", false)
        mouseClick(findChild(stack.currentItem, "contentBackArrow"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)

        // The audio plays from its card's action button.
        const audioCard = listingCard(listing, "Méditations sur la patience")
        verify(audioCard, "the audio's card")
        const listen = findChild(findChild(audioCard, "cardActions"), "contentActionButton")
        tryCompare(listen, "visible", true)
        compare(listen.text, "Listen to audio")
        clickInView(listen)
        tryCompare(stack, "busy", false)
        compare(stack.depth, 3)
        const mediaPage = stack.currentItem
        tryVerify(() => mediaPage.player.playing && mediaPage.player.position > 0, 10000, "the audio plays")
        shoot(app, "browse_audio_en")
        mouseClick(findChild(mediaPage, "backArrow"))
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        mouseClick(findChild(listing, "listingBackArrow"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
    }

    // The book's PDF taken from the storage folder: the content page and the
    // PDF page say so, and "Download it again" has the engine fetch it from
    // the reference server, after which the PDF opens.
    function downloadAgainRoad(app, core, language) {
        mouseClick(paneItem(core, 2))
        const stack = Navigators.learnIslamNavigator.navigator
        clickInView(findChild(sectionCard(stack, language.abr), "learnButton"))
        tryCompare(stack, "busy", false)
        const listing = stack.currentItem
        tryCompare(listing, "loading", false)
        const bookName = "Guide pratique de la prière quotidienne"
        tryVerify(() => listingCard(listing, bookName) !== null, 5000, "the book's card")
        const book = TestDatabase.rows("SELECT content_attachments.file AS file FROM content_attachments JOIN contents"
                                       + " ON contents.id = content_attachments.content_id WHERE contents.name = ?"
                                       + " AND content_attachments.extension = 'PDF'", [bookName])[0]
        verify(EndToEnd.removeStoredFile(book.file), "the PDF is taken away: " + book.file)

        mouseClick(listingCard(listing, bookName), 30, 30)
        tryCompare(stack, "busy", false)
        const contentPage = stack.currentItem
        tryCompare(contentPage, "loading", false)
        verify(findChild(contentPage, "redownloadOffer").visible, "the content page says a file is missing")
        shoot(app, "download_again_content_en")
        mouseClick(findChild(findChild(contentPage, "headerActions"), "contentActionButton"))
        tryCompare(stack, "busy", false)
        const pdfPage = stack.currentItem
        tryCompare(pdfPage, "documentState", "missing")
        compare(findChild(pdfPage, "documentMessage").text, "This document is not on this computer.")
        const again = findChild(pdfPage, "redownloadButton")
        verify(again.visible)
        mouseClick(again)
        tryCompare(pdfPage, "loaded", true, 60000)
        verify(EndToEnd.storedFileExists(book.file), "the PDF is back")
        verify(pdfPage.pageCount > 0)
        mouseClick(findChild(pdfPage, "backArrow"))
        tryCompare(stack, "busy", false)
        tryCompare(findChild(stack.currentItem, "redownloadOffer"), "visible", false)
        mouseClick(findChild(stack.currentItem, "contentBackArrow"))
        tryCompare(stack, "busy", false)
        mouseClick(findChild(listing, "listingBackArrow"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
    }

    // Tab until the control `isWanted` accepts has the keyboard.
    function tabTo(app, isWanted, what) {
        for (let i = 0; i < 80; ++i) {
            if (app.activeFocusItem && isWanted(app.activeFocusItem))
                return app.activeFocusItem
            keyClick(Qt.Key_Tab)
        }
        fail("Tab never reached " + what + "; it is on " + app.activeFocusItem)
    }
    function named(objectName) {
        return item => item.objectName === objectName
    }
    function within(container) {
        return item => {
            for (let up = item; up; up = up.parent)
                if (up === container)
                    return true
            return false
        }
    }

    // The reading road with the keyboard alone: Tab to the section, type the
    // language's name into the selector's search, Enter on its button, type a
    // title into the listing's search, erase it and type another, Enter on
    // the card, Enter on its main action, and Escape back, step by step.
    function keyboardRoad(app, core, language, locale) {
        const arabic = locale === "ar"
        dismissNotices()
        tryVerify(() => Navigators.rootNavigator.infoBars.length === 0, 20000, "the info bars close")
        paneItem(core, 0).forceActiveFocus()
        const learn = tabTo(app, named("paneItem2"), "the Learn section")
        keyClick(Qt.Key_Return)
        const stack = Navigators.learnIslamNavigator.navigator
        tryCompare(stack, "busy", false)
        compare(stack.depth, 1)
        const section = stack.currentItem

        const languageSearch = tabTo(app, within(findChild(section, "languageSearch")), "the language search")
        // Whatever an earlier visit left in it goes first.
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        verify(TestKeyboard.type(arabic ? language.name_ar : language.name_en))
        verify(languageSearch.activeFocus, "the search box keeps the keyboard")
        const shown = toArray(findChild(section, "languageFlow").children)
                      .filter(c => c.language !== undefined && c.visible)
        compare(shown.map(c => c.language.abr), [language.abr])
        tabTo(app, within(findChild(shown[0], "learnButton")), "the language's Muslim button")
        keyClick(Qt.Key_Return)
        tryCompare(stack, "busy", false)
        compare(stack.depth, 2)
        const listing = stack.currentItem
        tryCompare(listing, "loading", false)

        const search = tabTo(app, within(findChild(listing, "listingSearch")), "the listing's search")
        verify(TestKeyboard.type("prière quotidienne"))
        compare(search.text, "prière quotidienne")
        verify(search.activeFocus, "still typing after the results came")
        compare(listing.items.count, 1)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        verify(TestKeyboard.type("patience"))
        compare(search.text, "patience")
        verify(search.activeFocus)
        compare(listing.items.count, 1)
        compare(listing.items.get(0).name, "Méditations sur la patience")
        shoot(app, "keyboard_listing_search_" + locale)

        // The card opens its page; the page's main action plays the audio.
        tabTo(app, item => item.objectName === "contentCard", "the audio's card")
        keyClick(Qt.Key_Return)
        tryCompare(stack, "busy", false)
        compare(stack.depth, 3)
        const contentPage = stack.currentItem
        tryCompare(contentPage, "loading", false)
        // The keyboard came along into the page: Tab goes on within it.
        keyClick(Qt.Key_Tab)
        verify(within(contentPage)(app.activeFocusItem), "Tab stays on the opened page: " + app.activeFocusItem)
        tabTo(app, within(findChild(contentPage, "mediaActions")), "the page's Listen button")
        keyClick(Qt.Key_Return)
        tryCompare(stack, "busy", false)
        compare(stack.depth, 4)
        const mediaPage = stack.currentItem
        tryVerify(() => mediaPage.player.playing && mediaPage.player.position > 0, 10000, "the audio plays")
        compare(findChild(mediaPage, "mediaTitle").text, "Méditations sur la patience")
        for (const depth of [3, 2, 1]) {
            keyClick(Qt.Key_Escape)
            tryCompare(stack, "depth", depth)
            tryCompare(stack, "busy", false)
        }
        verify(learn !== null)
    }

    // In short windows the first things of each page show without
    // scrolling, and the back arrow never lies over text.
    function smallWindows(app, core, language) {
        const stack = Navigators.learnIslamNavigator.navigator
        const bottomIn = item => item.mapToItem(app.contentItem, 0, item.height).y
        for (const size of [[1366, 768], [1024, 600]]) {
            app.width = size[0]
            app.height = size[1]
            tryCompare(app.contentItem, "height", size[1])
            mouseClick(paneItem(core, 2))
            tryCompare(stack, "busy", false)
            const card = sectionCard(stack, language.abr)
            if (size[1] >= 768)
                verify(bottomIn(card) <= size[1], "the first language cards show whole: " + bottomIn(card))

            clickInView(findChild(card, "learnButton"))
            tryCompare(stack, "busy", false)
            const listing = stack.currentItem
            tryCompare(listing, "loading", false)
            findChild(listing, "listingGrid").positionViewAtBeginning()
            wait(100)
            const bookName = "Guide pratique de la prière quotidienne"
            tryVerify(() => listingCard(listing, bookName) !== null, 5000, "the book's card")
            const firstCard = listingCard(listing, bookName)
            const shownTo = size[1] >= 768 ? firstCard : findChild(firstCard, "cardTitle")
            verify(bottomIn(shownTo) <= size[1], (size[1] >= 768 ? "the first card" : "its title")
                   + " shows without scrolling at " + size + ": " + bottomIn(shownTo))
            shoot(app, "small_listing_" + size[0])

            // Scrolled down, nothing the page shows runs under its arrow.
            const arrow = findChild(listing, "listingBackArrow")
            const grid = findChild(listing, "listingGrid")
            grid.contentY += 150
            wait(100)
            const arrowBox = arrow.mapToItem(app.contentItem, 0, 0, arrow.width, arrow.height)
            const gridTop = grid.mapToItem(app.contentItem, 0, 0).y
            verify(grid.clip && gridTop >= arrowBox.y + arrowBox.height,
                   "the cards scroll below the arrow: grid at " + gridTop)
            clickInView(findChild(listing, "listingBackArrow"))
            tryCompare(stack, "depth", 1)
            tryCompare(stack, "busy", false)
        }
        app.width = 1280
        app.height = 800
    }

    // The same road's screens in Arabic: the section, the listing in the
    // Arabic view and the book's page.
    function browseInArabic(app, core, language) {
        mouseClick(paneItem(core, 2))
        const stack = Navigators.learnIslamNavigator.navigator
        compare(findChild(stack.currentItem, "sectionHeading").text, "تعلم دينك")
        shoot(app, "browse_learn_section_ar")
        clickInView(findChild(sectionCard(stack, language.abr), "learnButton"))
        tryCompare(stack, "busy", false)
        const listing = stack.currentItem
        tryCompare(listing, "loading", false)
        compare(findChild(listing, "listingTitle").text, "تعلم دينك")
        mouseClick(findChild(listing, "arabicSwitch"))
        compare(listing.viewAr, true)
        shoot(app, "browse_listing_arabic_view_ar")
        mouseClick(findChild(listing, "layoutSwitch"))
        shoot(app, "browse_listing_list_ar")
        mouseClick(findChild(listing, "listingBackArrow"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
    }

    function test_first_start_to_a_completed_download() {
        const app = createTemporaryObject(appComponent, testCase)
        verify(app)
        // Keyboard focus (which scrolls controls into view) needs an active window.
        app.requestActivate()
        tryVerify(() => app.active, 5000, "the window is active")
        const core = findChild(app.contentItem, "coreScreen")
        verify(core)
        shoot(app, "shell_splash")

        // First start: the engine copies the database, reads the reference
        // tables from the server and finds nothing queued.
        tryVerify(() => Navigators.rootNavigator && Navigators.rootNavigator.topDialog !== null, 30000,
                  "the welcome dialog opens")
        const welcome = Navigators.rootNavigator.topDialog
        tryCompare(welcome, "opened", true)
        compare(welcome.title, "Welcome!")
        compare(core.state, "Welcome")
        shoot(app, "shell_welcome")

        const buttons = toArray(findChild(welcome.footer, "dialogButtons").children)
        mouseClick(buttons.find(b => b.visible && b.text === "Lite Version"))
        tryCompare(core, "state", "Ready")
        compare(count("SELECT COUNT(*) AS n FROM sync_operations"), 0)

        let settings = findChild(core, "settingsScreen")
        verify(settings)
        tryCompare(settings, "loading", false)
        verify(settings.langs.length > 1, "the languages came from the server")

        const box = languageBox(settings, EndToEnd.language)
        verify(box, "a box for " + EndToEnd.language)
        verify(!box.hasSync)
        const language = box.language
        // Below the fold of the page: the wheel brings it up, as a person would.
        const line = findChild(box, "muslimLine")
        const page = findChild(settings, "settingsContent")
        for (let turn = 0; turn < 40 && line.mapToItem(page, 0, line.height).y > page.height; ++turn) {
            mouseWheel(page, page.width / 2, page.height / 2, 0, -120)
            wait(20)
        }
        verify(line.mapToItem(page, 0, line.height).y <= page.height, "the language box scrolled into view")
        mouseClick(line)
        tryVerify(() => Navigators.rootNavigator.topDialog !== null)
        const confirmation = Navigators.rootNavigator.topDialog
        tryCompare(confirmation, "opened", true)
        compare(Bidi.readable(confirmation.title), language.original_name + " - " + language.name_en + " - (Muslim content)")
        const download = findChild(confirmation.footer, "actionButton")
        compare(download.text, "Download")
        mouseClick(download)

        tryCompare(confirmation, "visible", false)
        const bar = Navigators.rootNavigator.infoBars[0]
        verify(bar)
        compare(bar.title, "Synchronizer")
        compare(Bidi.readable(bar.message), language.original_name + " - Muslim Content | Activity added successfully!")
        const operations = TestDatabase.rows(
            "SELECT id, type, operation_query FROM sync_operations WHERE language_id = ?", [language.id])
        compare(operations.length, 1)
        compare(operations[0].type, "muslim")
        const operationId = operations[0].id

        // The refreshed box shows the audience as queued; the operation waits
        // in the queue until the loop takes it up.
        const refreshed = languageBox(settings, EndToEnd.language)
        verify(refreshed.hasMuslimContent)
        verify(!refreshed.hasNonMuslimContent)

        // The loop takes it up; the settings screen shows it after a refresh.
        tryVerify(() => Engine.runningOperationId === operationId
                        || count("SELECT COUNT(*) AS n FROM sync_operations WHERE is_completed = 1") === 1,
                  60000, "the engine takes the operation up")
        if (Engine.runningOperationId === operationId) {
            pressRefresh(settings)
            tryCompare(settings, "loading", false)
            shoot(app, "shell_settings_running")
        }

        tryVerify(() => count("SELECT COUNT(*) AS n FROM sync_operations WHERE id = ? AND is_completed = 1",
                              [operationId]) === 1, 90000, "the download completes")

        // What the engine stored: the language's Muslim contents, their files
        // under the storage folder, and the language marked as having them.
        const stored = count("SELECT COUNT(*) AS n FROM contents WHERE language_id = ?", [language.id])
        verify(stored > 0, "contents stored")
        const files = TestDatabase.rows(
            "SELECT content_attachments.file FROM content_attachments JOIN contents"
            + " ON contents.id = content_attachments.content_id WHERE contents.language_id = ?"
            + " AND content_attachments.file IS NOT NULL", [language.id])
        for (const row of files)
            verify(EndToEnd.storedFileExists(row.file), row.file)
        compare(count("SELECT COUNT(*) AS n FROM languages WHERE id = ? AND muslim = 1", [language.id]), 1)
        compare(Store.getDownloadedLanguages("").filter(l => l.id === language.id).length, 1)

        pressRefresh(settings)
        tryCompare(settings, "loading", false)
        compare(settings.runningOperation.length, 0)
        compare(settings.queuedOperations.length, 0)
        verify(languageBox(settings, EndToEnd.language).hasMuslimContent)

        readingRoad(app, core, language)
        downloadAgainRoad(app, core, language)
        keyboardRoad(app, core, language, "en")
        smallWindows(app, core, language)

        // The whole window turns to Arabic from the drop-down.
        mouseClick(paneItem(core, 3))
        tryVerify(() => findChild(core, "settingsScreen") !== null)
        settings = findChild(core, "settingsScreen")
        tryCompare(settings, "loading", false)
        mouseClick(findChild(settings, "languageDropDown"))
        const menu = findChild(settings, "languageMenu")
        tryCompare(menu, "opened", true)
        mouseClick(findChild(menu.contentItem, "arabicItem"))
        compare(SettingsController.locale, "ar")
        compare(findChild(settings, "languageCaption").text, "AR")
        compare(findChild(settings, "settingsHeading").text, "إعدادات")
        const pane = findChild(core, "navigationPane")
        tryVerify(() => pane.mapToItem(app.contentItem, 0, 0).x > app.width / 2, 1000, "the pane moved to the right")
        shoot(app, "shell_settings_ar")
        browseInArabic(app, core, language)
        keyboardRoad(app, core, language, "ar")
        mouseClick(paneItem(core, 3))
        tryVerify(() => findChild(core, "settingsScreen") !== null)

        app.width = 900
        shoot(app, "shell_compact_ar")
        SettingsController.updateLocale("en")
        shoot(app, "shell_compact_en")
        app.width = 600
        shoot(app, "shell_minimal_en")
        mouseClick(findChild(core, "minimalMenuButton"))
        tryCompare(findChild(core, "navigationFrame").overlayPane, "opened", true)
        shoot(app, "shell_minimal_open_en")
    }
}
