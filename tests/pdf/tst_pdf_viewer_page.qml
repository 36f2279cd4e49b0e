// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Pdf
import QtTest
import Vexalo
import VexaloPdfTest
import VexaloTest

// The PDF page in a real window on the generated book (12 pages; "Zanzibar"
// on page 7 only; "lantern" on pages 3, 5 and 9), on files that are missing,
// damaged, locked by a password, outside the storage folder or of a very
// large format, and with a kept reading position.
TestCase {
    id: testCase
    name: "PdfViewerPage"
    when: windowShown
    visible: true
    width: 1000
    height: 760

    readonly property string book: "/storage/contents/1/book.pdf"

    // The frame the program gives its pages: a section stack, mirrored in
    // the Arabic interface.
    Item {
        id: host
        width: testCase.width
        height: testCase.height
        LayoutMirroring.enabled: L10n.isRightToLeft
        LayoutMirroring.childrenInherit: true

        StackView {
            id: stack
            anchors.fill: parent
            initialItem: Item { objectName: "sectionPage" }
        }
    }
    NavigatorKey {
        id: sectionKey
        navigator: stack
    }
    Component {
        id: pdfPageComponent
        PdfViewerPage {}
    }
    // Stands in for the engine: the test ends a download asked for.
    QtObject {
        id: fakeEngine
        signal redownloadChanged()
        signal contentDownloadedAgain(var contentId, bool succeeded)
        property var redownloadingContentId: -1
        property var redownloadReceived: 0
        property var redownloadTotal: 0
        property var calls: []
        function downloadContentAgain(contentId) {
            calls = calls.concat([Number(contentId)])
            redownloadingContentId = Number(contentId)
        }
        function finish(succeeded) {
            const id = redownloadingContentId
            redownloadingContentId = -1
            contentDownloadedAgain(id, succeeded)
        }
    }

    function initTestCase() {
        Navigators.currentNavigator = sectionKey
    }
    function init() {
        SettingsController.updateLocale("en")
        host.width = testCase.width
    }
    function cleanup() {
        stack.pop(null, StackView.Immediate)
        // A popped page is deleted later, and shown until then: let it go
        // before the next case pushes its own.
        wait(20)
        SettingsController.setReadingPosition(book, undefined)
        SettingsController.updateLocale("en")
    }

    function open(path, properties) {
        const all = { filePath: path, title: "The Book of Prayer" }
        for (const key in properties)
            all[key] = properties[key]
        const page = stack.push(pdfPageComponent, all, StackView.Immediate)
        verify(page, "the page is pushed")
        return page
    }
    function openBook() {
        const page = open(book)
        tryVerify(() => page.loaded, 5000, "the book opens")
        tryVerify(() => pageImage(page, 0) && pageImage(page, 0).status === Image.Ready, 5000,
                  "the first page is drawn")
        return page
    }
    // The drawing of page `index` (zero-based), when the view has made it.
    function pageImage(item, index) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === "pageDrawing" && child.page === index)
                return child
            const found = pageImage(child, index)
            if (found)
                return found
        }
        return null
    }
    function control(page, name) {
        const item = findChild(page, name)
        verify(item, name)
        return item
    }
    function closeWithTheArrow(page) {
        const arrow = control(page, "backArrow")
        mouseClick(arrow)
        tryCompare(stack, "depth", 1)
        // Deleted later; until then it is still drawn over the stack.
        tryVerify(() => !page || !page.visible, 3000, "the popped page goes away")
    }

    function test_opens_the_book_at_its_first_page() {
        const page = openBook()
        compare(page.document.pageCount, 12)
        compare(page.pageCount, 12)
        compare(page.pageNumber, 1)
        compare(control(page, "pageField").text, "1")
        compare(control(page, "pageCountLabel").text, "of 12")
        verify(!control(page, "previousPageButton").enabled, "nothing before page 1")
        verify(control(page, "nextPageButton").enabled)
        // The page is drawn at a readable size that fits the view.
        const image = pageImage(page, 0)
        verify(image.width > 300 && image.width <= page.view.width, "page width " + image.width)
        verify(!control(page, "resumeChip").visible, "no position was kept")
    }

    // QtPdf draws pages on Qt Quick's image thread: closing a page while its
    // pages are being drawn must neither crash nor leave the next opening of
    // the same file without pictures.
    function test_closing_while_pages_draw_then_reopening() {
        for (let round = 0; round < 8; ++round) {
            const page = open(book)
            tryVerify(() => page.loaded)
            wait(round * 10)
            stack.pop(null, StackView.Immediate)
        }
        const page = openBook()
        page.goToPage(5)
        tryCompare(page, "pageNumber", 5)
        tryVerify(() => pageImage(page, 4) && pageImage(page, 4).status === Image.Ready, 5000,
                  "page 5 is drawn")
    }

    function test_the_arrow_sits_over_the_start_corner_and_the_toolbar_leaves_it_room_data() {
        return [
            { tag: "English", locale: "en", arrowX: 20 },
            { tag: "Arabic", locale: "ar", arrowX: 1000 - 20 - 40 },
        ]
    }
    function test_the_arrow_sits_over_the_start_corner_and_the_toolbar_leaves_it_room(data) {
        SettingsController.updateLocale(data.locale)
        const page = openBook()
        const arrow = control(page, "backArrow")
        compare(arrow.mapToItem(page, 0, 0).x, data.arrowX)
        compare(arrow.mapToItem(page, 0, 0).y, 15)
        compare(arrow.width, 40)
        // No toolbar control lies under the arrow.
        const arrowBox = arrow.mapToItem(page, 0, 0, arrow.width, arrow.height)
        for (const name of ["previousPageButton", "nextPageButton", "pageField", "zoomOutButton",
                            "zoomInButton", "fitWidthButton", "copyButton", "searchField",
                            "previousHitButton", "nextHitButton", "pdfTitle"]) {
            const box = control(page, name).mapToItem(page, 0, 0, control(page, name).width,
                                                      control(page, name).height)
            const overlaps = box.x < arrowBox.x + arrowBox.width && arrowBox.x < box.x + box.width &&
                             box.y < arrowBox.y + arrowBox.height && arrowBox.y < box.y + box.height
            verify(!overlaps, name + " lies under the arrow")
        }
        // The toolbar says what is open.
        const title = control(page, "pdfTitle")
        compare(title.text, "The Book of Prayer")
        verify(title.visible && title.width > 100, "the title has room: " + title.width)
        // The toolbar reads from the start side: "previous" before "next".
        const previous = control(page, "previousPageButton").mapToItem(page, 0, 0).x
        const next = control(page, "nextPageButton").mapToItem(page, 0, 0).x
        verify(data.locale === "ar" ? previous > next : previous < next, "toolbar order")
        closeWithTheArrow(page)
    }

    function test_paging_moves_the_current_page_data() {
        return [
            { tag: "next button", from: 1, act: (page) => mouseClick(control(page, "nextPageButton")), to: 2 },
            { tag: "previous button", from: 5, act: (page) => mouseClick(control(page, "previousPageButton")), to: 4 },
            { tag: "PageDown", from: 3, act: (page) => keyClick(Qt.Key_PageDown), to: 4 },
            { tag: "PageUp", from: 3, act: (page) => keyClick(Qt.Key_PageUp), to: 2 },
            { tag: "Ctrl+End", from: 1, act: (page) => keySequence("Ctrl+End"), to: 12 },
            { tag: "Ctrl+Home", from: 8, act: (page) => keySequence("Ctrl+Home"), to: 1 },
            { tag: "End", from: 2, act: (page) => keyClick(Qt.Key_End), to: 12 },
            { tag: "Home", from: 8, act: (page) => keyClick(Qt.Key_Home), to: 1 },
            { tag: "next on the last page", from: 12, act: (page) => page.nextPage(), to: 12 },
            { tag: "page field", from: 1, act: (page) => {
                const field = control(page, "pageField")
                mouseClick(field)
                verify(field.activeFocus)
                keyClick(Qt.Key_1)
                keyClick(Qt.Key_0)
                keyClick(Qt.Key_Return)
            }, to: 10 },
            // A number past the book is the last page; 0 the first.
            { tag: "page field past the last page", from: 3, act: (page) => typeInPageField(page, "99"), to: 12 },
            { tag: "page field 0", from: 6, act: (page) => typeInPageField(page, "0"), to: 1 },
            { tag: "page field emptied", from: 6, act: (page) => typeInPageField(page, ""), to: 6 },
        ]
    }
    // Into the page field, by Tab from the arrow as a keyboard user gets
    // there, then Enter.
    function typeInPageField(page, digits) {
        const field = control(page, "pageField")
        control(page, "backArrow").forceActiveFocus()
        for (let i = 0; i < 10 && !field.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(field.activeFocus, "Tab reaches the page field")
        // Focus selects the number shown: typing replaces it.
        keyClick(Qt.Key_Backspace)
        for (const digit of digits)
            keyClick(digit)
        keyClick(Qt.Key_Return)
    }
    // Whether the view shows page `number` (one-based) drawn, its top in sight.
    function shownFromTop(page, number) {
        const image = pageImage(page, number - 1)
        if (!image || image.status !== Image.Ready)
            return false
        const top = image.mapToItem(page.view, 0, 0).y
        return top >= -20 && top < page.view.height / 2
    }
    function test_paging_moves_the_current_page(data) {
        const page = openBook()
        page.goToPage(data.from)
        tryCompare(page, "pageNumber", data.from)
        // The view lays a jump out at its next frame: a reader sees the page
        // before paging on.
        tryVerify(() => shownFromTop(page, data.from), 10000, "page " + data.from + " is shown")
        control(page, "backArrow").forceActiveFocus()
        data.act(page)
        tryCompare(page, "pageNumber", data.to)
        compare(control(page, "pageField").text, String(data.to))
        tryVerify(() => shownFromTop(page, data.to), 10000, "page " + data.to + " is shown from its top")
    }

    function test_the_wheel_scrolls_and_ctrl_wheel_zooms() {
        const page = openBook()
        const before = page.pages.contentY
        const middle = Qt.point(page.view.width / 2, page.view.height / 2)
        for (let notch = 0; notch < 20; ++notch)
            mouseWheel(page.view, middle.x, middle.y, 0, -120)
        verify(page.pages.contentY > before + 1000, "scrolled to " + page.pages.contentY)
        tryVerify(() => page.pageNumber > 1, 5000, "the page number follows the scrolling")
        // Never past the start.
        for (let notch = 0; notch < 40; ++notch)
            mouseWheel(page.view, middle.x, middle.y, 0, 120)
        compare(page.pages.contentY, page.pages.originY)
        const zoom = page.zoom
        mouseWheel(page.view, middle.x, middle.y, 0, 120, Qt.NoButton, Qt.ControlModifier)
        fuzzyCompare(page.zoom, zoom * 1.25, 0.001)
    }

    function test_zoom_and_fit_to_width_change_the_scale_data() {
        return [
            { tag: "zoom in button", act: (page) => mouseClick(control(page, "zoomInButton")), factor: 1.25 },
            { tag: "zoom out button", act: (page) => mouseClick(control(page, "zoomOutButton")), factor: 0.8 },
            { tag: "Ctrl+=", act: (page) => keySequence("Ctrl+="), factor: 1.25 },
            { tag: "Ctrl+-", act: (page) => keySequence("Ctrl+-"), factor: 0.8 },
        ]
    }
    function test_zoom_and_fit_to_width_change_the_scale(data) {
        const page = openBook()
        const before = page.zoom
        data.act(page)
        fuzzyCompare(page.zoom, before * data.factor, 0.001)
        compare(control(page, "zoomLabel").text, Math.round(page.zoom * 100) + "%")
        compare(page.zoomMode, "custom")
        // The page is drawn again at the new size.
        // (The view lays its pages out again meanwhile.)
        tryVerify(() => pageImage(page, 0) && Math.abs(pageImage(page, 0).width - 595 * page.zoom) < 1, 3000,
                  "page drawn at the new scale")
    }

    function test_fit_to_width_fills_the_view_and_follows_its_width() {
        const page = openBook()
        page.setZoom(0.5)
        mouseClick(control(page, "fitWidthButton"))
        compare(page.zoomMode, "width")
        verify(control(page, "fitWidthButton").checked)
        const fitted = (view) => Math.abs(595 * page.zoom - (view.width - 40)) < 1
        verify(fitted(page.view), "width " + 595 * page.zoom + " in a view of " + page.view.width)
        host.width = 700
        tryVerify(() => fitted(page.view), 2000, "refitted to the narrower view")
        // Zooming by hand leaves the fitting mode.
        page.zoomIn()
        verify(!control(page, "fitWidthButton").checked)
        host.width = 1000
        fuzzyCompare(page.zoom, (700 - 40) / 595 * 1.25, 0.001)
        // The zoom stays within its limits.
        for (let i = 0; i < 20; ++i)
            page.zoomOut()
        compare(page.zoom, page.minimumZoom)
        verify(!control(page, "zoomOutButton").enabled)
    }

    function test_search_finds_words_on_their_pages() {
        const page = openBook()
        page.search("Zanzibar")
        tryCompare(page, "hitCount", 1)
        tryCompare(page, "currentHit", 0)
        tryCompare(page, "pageNumber", 7)
        compare(control(page, "hitLabel").text, "1 of 1")
        // The hit is highlighted on its page.
        tryVerify(() => page.view.searchModel.boundingPolygonsOnPage(6).length === 1)
        compare(page.view.searchModel.boundingPolygonsOnPage(5).length, 0)

        page.search("nowhere-to-be-found")
        tryCompare(control(page, "hitLabel"), "text", "No results")
        compare(page.hitCount, 0)
        verify(!control(page, "nextHitButton").enabled)

        page.search("")
        tryCompare(control(page, "hitLabel"), "text", "")
    }

    function test_the_keyboard_walks_the_hits_from_the_readers_page() {
        const page = openBook()
        page.goToPage(4)
        tryCompare(page, "pageNumber", 4)
        keySequence(StandardKey.Find)
        const field = control(page, "searchField")
        verify(field.activeFocus, "Ctrl+F focuses the search")
        for (const letter of "lantern")
            keyClick(letter)
        // The first hit at or after the reader's page, once typing pauses.
        tryCompare(page, "hitCount", 3)
        tryCompare(page, "pageNumber", 5)
        compare(control(page, "hitLabel").text, "2 of 3")
        const steps = [
            { key: Qt.Key_Return, modifiers: Qt.NoModifier, page: 9, hit: 3 },
            { key: Qt.Key_Return, modifiers: Qt.NoModifier, page: 3, hit: 1 }, // wraps
            { key: Qt.Key_Return, modifiers: Qt.ShiftModifier, page: 9, hit: 3 },
            { key: Qt.Key_Enter, modifiers: Qt.ShiftModifier, page: 5, hit: 2 },
            { key: Qt.Key_F3, modifiers: Qt.NoModifier, page: 9, hit: 3 },
        ]
        for (const step of steps) {
            keyClick(step.key, step.modifiers)
            tryCompare(page, "pageNumber", step.page)
            compare(control(page, "hitLabel").text, step.hit + " of 3")
        }
        mouseClick(control(page, "previousHitButton"))
        tryCompare(page, "pageNumber", 5)
        mouseClick(control(page, "nextHitButton"))
        tryCompare(page, "pageNumber", 9)
    }

    function test_a_mouse_drag_selects_text_and_copy_takes_it() {
        const page = openBook()
        const copy = control(page, "copyButton")
        verify(!copy.enabled, "nothing selected yet")
        // Along the title "Page 1" (28 pt high, its baseline 102 pt from the
        // top, from 72 pt), from its first letter to its last, with the left
        // button held: the selection runs between the characters under the
        // two ends.
        const image = pageImage(page, 0)
        const scale = page.zoom
        const start = image.mapToItem(page.view, 80 * scale, 92 * scale)
        mousePress(page.view, start.x, start.y)
        for (let step = 1; step <= 10; ++step)
            mouseMove(page.view, start.x + step * 7.5 * scale, start.y, -1, Qt.LeftButton)
        mouseRelease(page.view, start.x + 75 * scale, start.y)
        tryVerify(() => page.selectedText.indexOf("Page 1") >= 0, 3000, "selected: '" + page.selectedText + "'")
        // Only the title: the text below it was not dragged over.
        verify(page.selectedText.indexOf("belongs") < 0, page.selectedText)
        verify(copy.enabled)
        Clipboard.setText("")
        mouseClick(copy)
        compare(Clipboard.text(), page.selectedText)

        // Ctrl+C does the same.
        Clipboard.setText("old")
        control(page, "backArrow").forceActiveFocus()
        keySequence(StandardKey.Copy)
        compare(Clipboard.text(), page.selectedText)

        // A click elsewhere clears the selection.
        mouseClick(page.view, start.x, start.y + 300)
        tryCompare(page, "selectedText", "")
        verify(!copy.enabled)
    }

    function test_ctrl_a_selects_the_page_shown() {
        const page = openBook()
        control(page, "backArrow").forceActiveFocus()
        keySequence(StandardKey.SelectAll)
        tryVerify(() => page.selectedText.indexOf("Page 1") >= 0, 3000, "selected: '" + page.selectedText + "'")
        verify(page.selectedText.indexOf("belongs") >= 0, page.selectedText)
        Clipboard.setText("")
        mouseClick(control(page, "copyButton"))
        compare(Clipboard.text(), page.selectedText)
    }

    // A document written right to left is searched in its own words and laid
    // out as written in both UI languages: the Arabic interface mirrors the
    // toolbar, never the page.
    function test_a_right_to_left_document_data() {
        return [
            { tag: "English UI", locale: "en" },
            { tag: "Arabic UI", locale: "ar" },
        ]
    }
    // Where the English run found the page's left edge.
    property real rightToLeftDocumentLeft: -1
    function test_a_right_to_left_document(data) {
        SettingsController.updateLocale(data.locale)
        const page = open("/storage/contents/1/arabic.pdf")
        tryVerify(() => page.loaded, 5000, "the document opens")
        compare(page.pageCount, 2)
        tryVerify(() => pageImage(page, 0) && pageImage(page, 0).status === Image.Ready, 5000)
        const left = pageImage(page, 0).mapToItem(page.view, 0, 0).x
        if (data.locale === "en")
            rightToLeftDocumentLeft = left
        else
            compare(left, rightToLeftDocumentLeft)
        page.search("الزكاة")
        tryCompare(page, "hitCount", 1)
        tryCompare(page, "pageNumber", 2)
        closeWithTheArrow(page)
    }

    // Zoomed out until the whole document fits, it stands in the middle of
    // the room under the toolbar: no grey space below the last page that
    // looks like more pages; a long book still fills the room.
    function test_a_document_shorter_than_the_view_is_centred() {
        const page = open("/storage/contents/1/arabic.pdf")
        tryVerify(() => page.loaded, 5000, "the document opens")
        page.setZoom(page.minimumZoom)
        tryVerify(() => [0, 1].every(i => pageImage(page, i) && pageImage(page, i).status === Image.Ready), 5000,
                  "both pages drawn")
        const toolbar = control(page, "pdfToolbar")
        const first = pageImage(page, 0).mapToItem(page, 0, 0)
        const last = pageImage(page, 1).mapToItem(page, 0, pageImage(page, 1).height)
        const above = first.y - toolbar.height
        const below = page.height - last.y
        verify(above > 50, "room above: " + above)
        verify(Math.abs(above - below) < 12, "above " + above + ", below " + below)
        closeWithTheArrow(page)

        const book = openBook()
        book.setZoom(book.minimumZoom)
        compare(book.view.height, book.height - control(book, "pdfToolbar").height)
        closeWithTheArrow(book)
    }

    // Escape goes back from the page, but a field that uses it keeps it.
    function test_escape_in_a_field_stays_on_the_page() {
        const page = openBook()
        const field = control(page, "searchField")
        mouseClick(field)
        verify(field.activeFocus)
        keyClick(Qt.Key_Z)
        keyClick(Qt.Key_Escape)
        compare(field.text, "")
        wait(50)
        compare(stack.depth, 2)
        control(page, "backArrow").forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(stack, "depth", 1)
        // Deleted later; until then it is still drawn over the stack.
        tryVerify(() => !page || !page.visible, 3000, "the popped page goes away")
    }

    function test_no_document_for_files_the_storage_cannot_give_data() {
        return [
            { tag: "missing", path: "/storage/contents/1/missing.pdf", locale: "en" },
            { tag: "outside the storage folder", path: "/storage/../outside.pdf", locale: "ar" },
            { tag: "absolute path elsewhere", path: "/outside.pdf", locale: "en" },
            { tag: "no path", path: "", locale: "ar" },
        ]
    }
    function test_no_document_for_files_the_storage_cannot_give(data) {
        SettingsController.updateLocale(data.locale)
        const page = open(data.path)
        // Give a load the time it would take.
        wait(300)
        verify(!page.loaded)
        compare(page.pageCount, 0)
        compare(pageImage(page, 0), null)
        compare(control(page, "pageField").text, "")
        verify(!control(page, "nextPageButton").enabled)
        verify(!control(page, "searchField").enabled)
        // Said in place of the pages, and read out.
        verify(control(page, "documentNotice").visible)
        const message = control(page, "documentMessage")
        compare(message.text, data.locale === "en" ? "This document is not on this computer."
                                                   : "هذا المستند غير موجود على هذا الجهاز.")
        verify(TestAccessibility.tree(page).some(node => node.name === message.text),
               "the message is in the accessibility tree")
        verify(!control(page, "passwordField").visible)
        // Nothing is kept for a file that did not open.
        keyClick(Qt.Key_PageDown)
        compare(SettingsController.readingPosition(data.path), undefined)
        closeWithTheArrow(page)
    }

    // The log the program appends to in the working directory.
    function logLines() {
        return TestProcess.readText("log.txt").split("\n").filter(line => line.length > 0)
    }

    // A file that is there but is no readable PDF says so in place of the
    // pages, with the back arrow still working; the log tells why, once.
    function test_a_file_that_cannot_be_read_says_so_data() {
        return [
            { tag: "zero bytes", path: "/storage/contents/2/empty.pdf", locale: "en",
              cause: "invalid file format" },
            { tag: "truncated", path: "/storage/contents/2/truncated.pdf", locale: "ar",
              cause: "invalid file format" },
            { tag: "a web page named .pdf", path: "/storage/contents/2/page.pdf", locale: "en",
              cause: "invalid file format" },
            { tag: "a page tree that holds itself", path: "/storage/contents/2/self-referencing.pdf",
              locale: "en", cause: "the document has no pages" },
            { tag: "a header and nothing else", path: "/storage/contents/1/broken.pdf", locale: "ar",
              cause: "invalid file format" },
        ]
    }
    function test_a_file_that_cannot_be_read_says_so(data) {
        SettingsController.updateLocale(data.locale)
        const before = logLines().length
        const page = open(data.path)
        const message = control(page, "documentMessage")
        tryVerify(() => control(page, "documentNotice").visible, 5000, "the notice shows")
        compare(message.text, data.locale === "en"
                ? "This document cannot be opened: it is damaged or not a PDF"
                : "لا يمكن فتح هذا المستند: إنه تالف أو ليس ملف PDF")
        compare(message.Accessible.name, message.text)
        verify(!control(page, "passwordField").visible)
        verify(!control(page, "searchField").enabled)
        verify(!control(page, "zoomInButton").enabled)
        tryVerify(() => logLines().length === before + 1, 3000, "one log line: " + logLines().slice(before))
        const line = logLines()[before]
        verify(line.endsWith("PDF could not be opened: " + data.path + ": " + data.cause), line)
        closeWithTheArrow(page)
        wait(100)
        compare(logLines().length, before + 1)
    }

    // A page tree that loops keeps PDFium's loader busy for minutes, inside
    // a lock of the whole process: the file is tried by the helper process,
    // which is ended after 5 s, and the window goes on meanwhile. Opened
    // again, unchanged, the verdict kept from the first time is used.
    function test_a_looping_document_never_holds_the_window() {
        const before = logLines().length
        const path = "/storage/contents/2/looping.pdf"
        let longestGap = 0
        let last = Date.now()
        const ticks = Qt.createQmlObject('import QtQuick; Timer { interval: 50; repeat: true; running: true }',
                                         testCase)
        ticks.triggered.connect(() => {
            const now = Date.now()
            longestGap = Math.max(longestGap, now - last)
            last = now
        })
        const page = open(path)
        tryVerify(() => control(page, "documentNotice").visible, 15000, "the looping file is said to be damaged")
        ticks.destroy()
        verify(longestGap < 1000, "the window stopped for " + longestGap + " ms")
        compare(control(page, "documentMessage").text, "This document cannot be opened: it is damaged or not a PDF")
        verify(!page.loaded)
        tryVerify(() => logLines().length === before + 1, 3000)
        verify(logLines()[before].endsWith("PDF could not be opened: " + path + ": it did not open within 5 s"),
               logLines()[before])
        closeWithTheArrow(page)

        const again = open(path)
        const check = control(again, "openCheck")
        tryVerify(() => control(again, "documentNotice").visible, 1000, "known to be damaged")
        verify(check.fromCache, "the kept verdict")
        closeWithTheArrow(again)
    }

    // The kept verdict holds only for the file as it was: a file replaced
    // since (a new download) is checked again.
    function test_a_changed_file_is_checked_again() {
        const file = "storage/contents/2/changing.pdf"
        verify(TestProcess.replaceFile(file, "storage/contents/1/broken.pdf"))
        const broken = open("/" + file)
        tryVerify(() => control(broken, "documentNotice").visible, 5000)
        verify(!control(broken, "openCheck").fromCache)
        closeWithTheArrow(broken)

        verify(TestProcess.replaceFile(file, "storage/contents/1/book.pdf"))
        const page = open("/" + file)
        tryVerify(() => page.loaded, 5000, "the new file opens")
        verify(!control(page, "openCheck").fromCache)
        compare(page.pageCount, 12)
        closeWithTheArrow(page)
        TestProcess.removeFile(file)
    }

    // A missing or damaged file is offered for downloading again: the
    // button (by the keyboard) asks the engine for the content's files, the
    // progress shows, and once they are here the document opens; a failed
    // download says so and offers it again.
    function test_download_it_again_data() {
        return [
            { tag: "missing, English", locale: "en", content: 5, broken: null, succeeds: true,
              message: "This document is not on this computer.", button: "Download it again" },
            { tag: "damaged, Arabic", locale: "ar", content: 6, broken: "storage/contents/1/broken.pdf",
              succeeds: true, message: "لا يمكن فتح هذا المستند: إنه تالف أو ليس ملف PDF",
              button: "نزّله مرة أخرى" },
            { tag: "missing, the download fails", locale: "en", content: 7, broken: null, succeeds: false,
              message: "This document is not on this computer.", button: "Download it again",
              failure: "The download did not succeed. Try again later." },
        ]
    }
    function test_download_it_again(data) {
        SettingsController.updateLocale(data.locale)
        fakeEngine.calls = []
        const file = "storage/contents/" + data.content + "/book.pdf"
        TestProcess.removeFile(file)
        if (data.broken)
            verify(TestProcess.replaceFile(file, data.broken))
        const page = open("/" + file, { contentId: data.content, engine: fakeEngine })
        const notice = control(page, "documentNotice")
        tryVerify(() => notice.visible, 5000)
        compare(control(page, "documentMessage").text, data.message)
        verify(TestAccessibility.tree(page).some(node => node.role === 0x08 && node.name === data.message),
               "announced")
        const button = control(page, "redownloadButton")
        compare(button.text, data.button)
        compare(button.Accessible.name, data.button)
        // By Tab from the back arrow, then Enter.
        control(page, "backArrow").forceActiveFocus()
        for (let i = 0; i < 20 && !button.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(button.activeFocus, "Tab reaches the button")
        keyClick(Qt.Key_Return)
        compare(fakeEngine.calls, [data.content])
        verify(!button.visible, "asked once")
        const progress = control(page, "redownloadProgress")
        verify(progress.visible)
        fakeEngine.redownloadTotal = 4000
        fakeEngine.redownloadReceived = 1000
        fuzzyCompare(progress.value, 0.25, 0.001)
        verify(control(page, "redownloadProgressText").text.length > 0)

        if (!data.succeeds) {
            fakeEngine.finish(false)
            tryVerify(() => control(page, "redownloadFailure").visible)
            compare(control(page, "redownloadFailure").text, data.failure)
            verify(button.visible, "offered again")
            verify(!page.loaded)
            return
        }
        verify(TestProcess.replaceFile(file, "storage/contents/1/book.pdf"))
        fakeEngine.finish(true)
        tryVerify(() => page.loaded, 5000, "the document opens")
        compare(page.pageCount, 12)
        verify(!notice.visible)
        TestProcess.removeFile(file)
    }

    // Without a content to fetch again, the message stays and nothing is
    // offered.
    function test_no_offer_without_a_content() {
        const page = open("/storage/contents/1/missing.pdf")
        tryVerify(() => control(page, "documentNotice").visible)
        verify(!control(page, "redownloadOffer").visible)
    }

    // A document locked by a password asks for it: a wrong one says so, the
    // right one opens the document, Cancel goes back.
    function test_a_locked_document_asks_for_its_password_data() {
        return [
            { tag: "English", locale: "en", prompt: "This document is protected by a password.",
              mistake: "The password is not correct.", field: "Password", open: "Open", cancel: "Cancel" },
            { tag: "Arabic", locale: "ar", prompt: "هذا المستند محمي بكلمة مرور.",
              mistake: "كلمة المرور غير صحيحة.", field: "كلمة المرور", open: "فتح", cancel: "إلغاء" },
        ]
    }
    function test_a_locked_document_asks_for_its_password(data) {
        SettingsController.updateLocale(data.locale)
        const before = logLines().length
        const page = open("/storage/contents/3/locked.pdf")
        const field = control(page, "passwordField")
        tryVerify(() => field.visible, 5000, "the password is asked for")
        compare(control(page, "documentMessage").text, data.prompt)
        compare(field.Accessible.name, data.field)
        compare(control(page, "passwordOpenButton").text, data.open)
        compare(control(page, "passwordCancelButton").text, data.cancel)
        tryVerify(() => field.activeFocus, 2000, "the field takes the keyboard")
        verify(!control(page, "passwordMistake").visible)

        for (const letter of "wrong")
            keyClick(letter)
        // Its placeholder hidden by the typing, the field keeps its name.
        compare(field.displayText.length, 5)
        verify(TestAccessibility.tree(field).some(node => node.name === data.field),
               "named: " + JSON.stringify(TestAccessibility.tree(field)))
        keyClick(Qt.Key_Return)
        tryVerify(() => control(page, "passwordMistake").visible, 5000, "a wrong password is said to be wrong")
        verify(!page.loaded)
        compare(control(page, "passwordMistake").text, data.mistake)

        // The right one, by the Open button this time.
        field.forceActiveFocus()
        keySequence(StandardKey.SelectAll)
        for (const letter of "sesame")
            keyClick(letter)
        mouseClick(control(page, "passwordOpenButton"))
        tryVerify(() => page.loaded, 5000, "the document opens")
        compare(page.pageCount, 3)
        tryVerify(() => pageImage(page, 0) && pageImage(page, 0).status === Image.Ready, 5000)
        verify(!control(page, "documentNotice").visible)
        // Asking for a password is no failure to log.
        compare(logLines().length, before)
        closeWithTheArrow(page)

        // Cancel goes back.
        const again = open("/storage/contents/3/locked.pdf")
        tryVerify(() => control(again, "passwordField").visible, 5000)
        mouseClick(control(again, "passwordCancelButton"))
        tryCompare(stack, "depth", 1)
        tryVerify(() => !again || !again.visible, 3000, "the popped page goes away")
    }

    // A page of 14400 x 14400 points: opened fitted to the view, zoomed in
    // step by step with the button to the largest zoom and left while it is
    // drawing, the reader stays within a bound on memory (it took gigabytes
    // when pages were drawn whole), and the part in sight is drawn sharp.
    function test_a_large_format_page_stays_within_its_memory_bound() {
        const bound = 300  // megabytes above the memory before opening
        gc()
        wait(200)
        const resident = TestProcess.residentMegabytes()
        verify(TestProcess.resetPeak(), "the peak can be measured")

        const page = open("/storage/contents/4/map.pdf")
        tryVerify(() => page.loaded, 5000, "the map opens")
        tryVerify(() => pageImage(page, 0) && pageImage(page, 0).status === Image.Ready, 5000,
                  "the map is drawn")
        // Fitted to the view from the first drawing on.
        const drawing = pageImage(page, 0)
        verify(drawing.width <= page.view.width, "page width " + drawing.width)
        verify(page.minimumZoom < page.zoom, "zoom " + page.zoom)
        // The largest zoom keeps the page within 65,536 pixels.
        fuzzyCompare(page.maximumZoom, 65536 / 14400, 0.001)

        const zoomIn = control(page, "zoomInButton")
        let steps = 0
        while (zoomIn.enabled && steps < 40) {
            mouseClick(zoomIn)
            ++steps
            wait(50)
        }
        fuzzyCompare(page.zoom, page.maximumZoom, 0.001)
        verify(steps > 10, steps + " steps")
        // The part in sight is drawn sharp over the whole page; the pictures
        // held stay within their budget.
        tryVerify(() => pageImage(page, 0) && pageImage(page, 0).sharpPartShown, 10000, "the sharp part is drawn")
        const atLargest = pageImage(page, 0)
        compare(atLargest.status, Image.Ready)
        verify(atLargest.pixelsHeld <= 12 * 1024 * 1024, "pixels held: " + atLargest.pixelsHeld)
        // Never blank, and sharp: the red grid of the map crosses the view
        // in pure red (the whole page, drawn at a lower resolution and
        // stretched, would show it pale and blurred).
        const shot = grabImage(page.view)
        let red = 0
        for (let x = 0; x < page.view.width; x += 3) {
            for (let y = 0; y < page.view.height; y += 3) {
                const colour = shot.pixel(x, y)
                if (colour.r > 0.9 && colour.g < 0.2 && colour.b < 0.2)
                    ++red
            }
        }
        verify(red > 100, "pure red pixels in sight: " + red)
        // Between the lines, white: the blurred whole page does not show
        // through the sharp part.
        let pink = 0
        for (let x = 0; x < page.view.width; x += 3) {
            for (let y = 0; y < page.view.height; y += 3) {
                const colour = shot.pixel(x, y)
                if (colour.r > 0.9 && colour.g > 0.3 && colour.g < 0.9)
                    ++pink
            }
        }
        verify(pink < red, "blurred pixels in sight: " + pink + ", sharp red: " + red)

        // One more step out and back in, and away while it draws.
        page.zoomOut()
        page.zoomIn()
        closeWithTheArrow(page)
        wait(1500)
        const peak = TestProcess.peakMegabytes() - resident
        verify(peak < bound, "peak " + peak.toFixed(0) + " MB above the " + resident.toFixed(0) + " MB before")
    }

    function test_the_kept_page_is_offered_and_taken_data() {
        return [
            { tag: "English", locale: "en", label: "Continue at page 9" },
            { tag: "Arabic", locale: "ar", label: "المتابعة من الصفحة 9" },
        ]
    }
    function test_the_kept_page_is_offered_and_taken(data) {
        SettingsController.updateLocale(data.locale)
        SettingsController.setReadingPosition(book, 9)
        const page = openBook()
        // The document still opens at its start.
        compare(page.pageNumber, 1)
        const chip = control(page, "resumeChip")
        tryCompare(chip, "visible", true)
        compare(chip.text, data.label)
        mouseClick(chip)
        tryCompare(page, "pageNumber", 9)
        verify(!chip.visible)
    }

    // The offer waits for the reader (it once went after 6 s), is announced
    // as an alert with its text, and goes when dismissed, by the keyboard
    // too; the page stays where it is.
    function test_the_kept_page_offer_stays_until_dismissed_data() {
        return [
            { tag: "English", locale: "en", label: "Continue at page 9", dismiss: "Dismiss" },
            { tag: "Arabic", locale: "ar", label: "المتابعة من الصفحة 9", dismiss: "إغلاق" },
        ]
    }
    function test_the_kept_page_offer_stays_until_dismissed(data) {
        SettingsController.updateLocale(data.locale)
        SettingsController.setReadingPosition(book, 9)
        const page = openBook()
        const offer = control(page, "resumeOffer")
        tryCompare(offer, "visible", true)
        const alerts = TestAccessibility.tree(page).filter(node => node.role === 0x08 /* AlertMessage */)
        compare(alerts.length, 1, JSON.stringify(alerts))
        compare(alerts[0].name, data.label)
        wait(7000)
        verify(offer.visible, "still offered after 7 s")
        const dismiss = control(page, "resumeDismissButton")
        compare(dismiss.Accessible.name, data.dismiss)
        // Tab from the last control of the toolbar reaches the offer, then
        // its dismiss button.
        control(page, "resumeChip").forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(dismiss.activeFocus, "Tab goes from the offer to its dismiss button")
        keyClick(Qt.Key_Space)
        tryCompare(offer, "visible", false)
        compare(page.pageNumber, 1)
        compare(TestAccessibility.tree(page).filter(node => node.role === 0x08).length, 0)
    }

    function test_no_offer_without_a_usable_kept_page_data() {
        return [
            { tag: "none", kept: undefined },
            { tag: "page 1", kept: 1 },
            { tag: "beyond the last page", kept: 40 },
            { tag: "not a number", kept: "chapter" },
        ]
    }
    function test_no_offer_without_a_usable_kept_page(data) {
        SettingsController.setReadingPosition(book, data.kept)
        const page = openBook()
        wait(100)
        verify(!control(page, "resumeChip").visible)
    }

    function test_the_page_is_kept_when_the_page_closes_data() {
        return [
            { tag: "moved to page 6", kept: undefined, visit: [6], expected: 6 },
            { tag: "back on page 1 after moving: forgotten", kept: 6, visit: [3, 1], expected: undefined },
            { tag: "opened and closed: the kept page stays", kept: 8, visit: [], expected: 8 },
        ]
    }
    function test_the_page_is_kept_when_the_page_closes(data) {
        SettingsController.setReadingPosition(book, data.kept)
        const page = openBook()
        for (const number of data.visit) {
            page.goToPage(number)
            tryCompare(page, "pageNumber", number)
        }
        closeWithTheArrow(page)
        tryVerify(() => SettingsController.readingPosition(book) === data.expected, 3000,
                  "kept: " + SettingsController.readingPosition(book))
        // A closed page keeps nothing more later.
        wait(1200)
        compare(SettingsController.readingPosition(book), data.expected)
    }

    function test_keyboard_reaches_every_control_and_names_are_in_both_languages_data() {
        return [
            { tag: "English", locale: "en", names: {
                backArrow: "Back", previousPageButton: "Previous page", nextPageButton: "Next page",
                pageField: "Page number", zoomOutButton: "Zoom out", zoomInButton: "Zoom in",
                fitWidthButton: "Fit to width", copyButton: "Copy selected text",
                searchField: "Search in document", previousHitButton: "Previous result",
                nextHitButton: "Next result" } },
            { tag: "Arabic", locale: "ar", names: {
                backArrow: "رجوع", previousPageButton: "الصفحة السابقة", nextPageButton: "الصفحة التالية",
                pageField: "رقم الصفحة", zoomOutButton: "تصغير", zoomInButton: "تكبير",
                fitWidthButton: "ملاءمة العرض", copyButton: "نسخ النص المحدد",
                searchField: "البحث في المستند", previousHitButton: "النتيجة السابقة",
                nextHitButton: "النتيجة التالية" } },
        ]
    }
    function test_keyboard_reaches_every_control_and_names_are_in_both_languages(data) {
        SettingsController.updateLocale(data.locale)
        const page = openBook()
        for (const name in data.names)
            compare(control(page, name).Accessible.name, data.names[name], name)

        // With every control enabled (a page after the first, hits, a
        // selection), Tab from the arrow reaches each of them.
        page.goToPage(2)
        tryCompare(page, "pageNumber", 2)
        page.search("lantern")
        tryCompare(page, "hitCount", 3)
        page.goToPage(1)
        tryCompare(page, "pageNumber", 1)
        page.goToPage(2)
        tryCompare(page, "pageNumber", 2)
        control(page, "backArrow").forceActiveFocus()
        const reached = {}
        for (let i = 0; i < 20; ++i) {
            for (let item = testCase.Window.activeFocusItem; item; item = item.parent) {
                if (item.objectName in data.names) {
                    reached[item.objectName] = true
                    break
                }
            }
            keyClick(Qt.Key_Tab)
        }
        for (const name in data.names) {
            if (control(page, name).enabled)
                verify(reached[name], name + " is reached with Tab")
        }
        // Enter presses the focused button.
        control(page, "nextPageButton").forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryCompare(page, "pageNumber", 3)
    }
}
