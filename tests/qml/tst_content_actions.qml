// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

TestCase {
    id: testCase
    name: "ContentActions"
    when: windowShown
    visible: true
    width: 1000
    height: 800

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
            width: 900
            height: 700
            initialItem: Item {}
        }
    }
    Component {
        id: actionsComponent
        ContentActions {}
    }
    Component {
        id: badgeComponent
        StatusContainer {}
    }
    Component {
        id: focusableComponent
        TextField {}
    }
    Component {
        id: viewComponent
        Rectangle {
            width: 50
            height: 50
        }
    }

    property RootNavigator rootNavigator: null
    property StackView stack: null

    function init() {
        SettingsController.updateLocale("en")
        rootNavigator = createTemporaryObject(rootComponent, testCase)
        stack = createTemporaryObject(stackComponent, testCase)
        Navigators.currentNavigator = Navigators.homeNavigator
        TestFiles.saveAnswers = []
        TestFiles.dialogCount = 0
        TestFileManager.clear()
    }
    function cleanup() {
        TestFileManager.setAnswering(true)
        TestDesktop.giveBack()
    }

    function cleanupTestCase() {
        SettingsController.updateLocale("en")
        Navigators.currentNavigator = null
    }

    function infoBarTitles() {
        return rootNavigator.infoBars.filter(b => b.opened || b.visible).map(b => b.title)
    }

    // --- The action button ---------------------------------------------------

    function test_action_by_type_and_language_data() {
        return [
            { tag: "books en", type: "books", locale: "en", title: "Read Book", icon: "open-book.svg" },
            { tag: "books ar", type: "books", locale: "ar", title: "قراءة الكتاب", icon: "open-book.svg" },
            { tag: "articles en", type: "articles", locale: "en", title: "Read Article", icon: "" },
            { tag: "articles ar", type: "articles", locale: "ar", title: "Read Article", icon: "" },
            { tag: "audios en", type: "audios", locale: "en", title: "Listen to audio", icon: "play.svg" },
            { tag: "audios ar", type: "audios", locale: "ar", title: "استماع", icon: "play.svg" },
            { tag: "videos en", type: "videos", locale: "en", title: "Watch Video", icon: "play.svg" },
            { tag: "videos ar", type: "videos", locale: "ar", title: "مشاهدة المقطع", icon: "play.svg" },
            { tag: "apps en", type: "apps", locale: "en", title: "Download", icon: "" },
            { tag: "apps ar", type: "apps", locale: "ar", title: "التحميل", icon: "" },
            { tag: "unknown", type: "podcasts", locale: "en", title: null, icon: "" },
            { tag: "no type", type: null, locale: "en", title: null, icon: "" },
        ]
    }

    function test_action_by_type_and_language(data) {
        SettingsController.updateLocale(data.locale)
        for (const showIcon of [false, true]) {
            const actions = createTemporaryObject(actionsComponent, testCase, {
                content: { content_type: data.type },
                attachment: { extension: "PDF", file: "/storage/contents/1/a.pdf" },
                showIcon: showIcon
            })
            if (data.title === null) {
                compare(actions.actionsData, null)
                compare(actions.width, 0)
                compare(actions.height, 0)
                verify(!actions.visible)
                continue
            }
            compare(actions.actionsData.title, data.title)
            const button = findChild(actions, "contentActionButton")
            compare(button.text, data.title)
            compare(button.Accessible.name, data.title)
            verify(actions.width > 0 && actions.visible)
            const icon = findChild(actions, "contentActionIcon")
            compare(icon.visible, showIcon && data.icon !== "")
            if (data.icon !== "")
                compare(icon.icon, data.icon)
        }
    }

    function test_title_follows_the_ui_language_at_once() {
        const actions = createTemporaryObject(actionsComponent, testCase, {
            content: { content_type: "videos" }, attachment: { extension: "MP4" }
        })
        compare(findChild(actions, "contentActionButton").text, "Watch Video")
        SettingsController.updateLocale("ar")
        compare(findChild(actions, "contentActionButton").text, "مشاهدة المقطع")
    }

    function test_nothing_shown_without_something_to_open_data() {
        return [
            { tag: "no attachment", attachment: null },
            { tag: "DOC", attachment: { extension: "DOC", file: "/storage/contents/1/a.doc" } },
            { tag: "DOCX", attachment: { extension: "DOCX", file: "/storage/contents/1/a.docx" } },
        ]
    }

    function test_nothing_shown_without_something_to_open(data) {
        const actions = createTemporaryObject(actionsComponent, testCase, {
            content: { content_type: "books" }, attachment: data.attachment
        })
        verify(!actions.visible)
        compare(actions.implicitWidth, 0)
        compare(actions.implicitHeight, 0)
    }

    function test_button_colour() {
        const plain = createTemporaryObject(actionsComponent, testCase, {
            content: { content_type: "books" }, attachment: { extension: "PDF" }
        })
        const coloured = createTemporaryObject(actionsComponent, testCase, {
            content: { content_type: "books" }, attachment: { extension: "PDF" }, buttonColor: "#24FFFFFF"
        })
        verify(Qt.colorEqual(findChild(coloured, "contentActionButton").background.color, "#24FFFFFF"))
        verify(!Qt.colorEqual(findChild(plain, "contentActionButton").background.color, "#24FFFFFF"))
    }

    // --- Opening attachments -------------------------------------------------

    // Whichever button opens a content's file, the content counts as opened
    // for the library search's recent list.
    function test_opening_a_file_records_its_content_data() {
        return [
            { tag: "book read from a card", type: "books", extension: "PDF", id: 4001 },
            { tag: "audio played from a card", type: "audios", extension: "MP3", id: 4002 },
            { tag: "video watched from a card", type: "videos", extension: "MP4", id: 4003 },
        ]
    }
    function test_opening_a_file_records_its_content(data) {
        const id = data.id
        const actions = createTemporaryObject(actionsComponent, testCase, {
            content: { id: id, content_type: data.type },
            attachment: { content_id: id, extension: data.extension, file: "/storage/contents/" + id + "/f" },
            contentTitle: "Opened"
        })
        tryVerify(() => actions.visible && actions.width > 0)
        mouseClick(findChild(actions, "contentActionButton"))
        compare(stack.depth, 2)
        compare(Number(SettingsController.recentlyOpened[0]), id)
        Navigators.popCurrent()
        tryCompare(stack, "depth", 1)
    }

    function test_view_attachment_by_extension_data() {
        return [
            { tag: "PDF", extension: "PDF", page: "PdfViewerPage" },
            { tag: "MP4", extension: "MP4", page: "VideoPlayer" },
            { tag: "MP3", extension: "MP3", page: "VideoPlayer" },
            { tag: "DOC", extension: "DOC", page: null },
            { tag: "DOCX", extension: "DOCX", page: null },
            { tag: "lower-case pdf", extension: "pdf", page: null },
            { tag: "unknown", extension: "EPUB", page: null },
        ]
    }

    function test_view_attachment_by_extension(data) {
        const file = "/storage/contents/9/missing." + data.extension.toLowerCase()
        UiUtils.viewAttachment({ extension: data.extension, file: file }, "Prayer times")
        if (data.page === null) {
            compare(stack.depth, 1)
            return
        }
        compare(stack.depth, 2)
        verify(String(stack.currentItem).indexOf(data.page) === 0, String(stack.currentItem))
        compare(stack.currentItem.filePath, file)
        // The page says what is open.
        const title = findChild(stack.currentItem, data.page === "VideoPlayer" ? "mediaTitle" : "pdfTitle")
        compare(title.text, "Prayer times")
        verify(title.visible)
        // The back arrow of the page pops it.
        Navigators.popCurrent()
        tryCompare(stack, "depth", 1)
    }

    function test_escape_and_alt_left_go_back_data() {
        return [
            { tag: "PDF, Escape", extension: "PDF", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
            { tag: "PDF, Alt+Left", extension: "PDF", key: Qt.Key_Left, modifiers: Qt.AltModifier },
            { tag: "MP3, Escape", extension: "MP3", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
            { tag: "MP3, Alt+Left", extension: "MP3", key: Qt.Key_Left, modifiers: Qt.AltModifier },
        ]
    }

    function test_escape_and_alt_left_go_back(data) {
        UiUtils.viewAttachment({ extension: data.extension, file: "/storage/contents/9/missing.x" })
        compare(stack.depth, 2)
        tryVerify(() => stack.currentItem && stack.currentItem.visible)
        findChild(stack.currentItem, "backArrow").forceActiveFocus()
        keyClick(data.key, data.modifiers)
        tryCompare(stack, "depth", 1)
    }

    function test_pressing_the_button_opens_the_pdf() {
        const actions = createTemporaryObject(actionsComponent, testCase, {
            content: { content_type: "books" },
            attachment: { extension: "PDF", file: "/storage/contents/1/book.pdf" },
            showIcon: true
        })
        mouseClick(findChild(actions, "contentActionButton"))
        compare(stack.depth, 2)
        compare(stack.currentItem.filePath, "/storage/contents/1/book.pdf")
    }

    // --- Links and other applications ----------------------------------------

    readonly property string appLink: "https://apps.example.invalid/download?app=prayer-times&platform=windows"

    // A link (an application's download page) is opened in the default
    // browser by a button named "Open link" that tells the address; by the
    // pointer and by the keyboard.
    function test_a_link_opens_in_the_browser_data() {
        return [
            { tag: "English, click", locale: "en", title: "Open link", type: "apps", keyboard: false },
            { tag: "Arabic, Enter", locale: "ar", title: "فتح الرابط", type: "apps", keyboard: true },
            { tag: "a book's link", locale: "en", title: "Open link", type: "books", keyboard: true },
        ]
    }
    function test_a_link_opens_in_the_browser(data) {
        SettingsController.updateLocale(data.locale)
        TestDesktop.takeOver()
        const actions = createTemporaryObject(actionsComponent, testCase, {
            content: { content_type: data.type },
            attachment: { extension: "LINK", file: null, url: appLink },
            showAddress: true
        })
        const button = findChild(actions, "contentActionButton")
        compare(button.text, data.title)
        compare(button.Accessible.name, data.title)
        compare(button.Accessible.description, appLink)
        const address = findChild(actions, "linkAddress")
        verify(address.visible)
        compare(address.text, appLink)
        verify(actions.width >= button.width + address.width, "the address has its room")
        if (data.keyboard) {
            const field = createTemporaryObject(focusableComponent, testCase)
            field.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(button.activeFocus, "Tab reaches the button")
            keyClick(Qt.Key_Return)
        } else {
            mouseClick(button)
        }
        tryCompare(TestDesktop, "opened", [appLink])
        compare(stack.depth, 1)
    }

    // Only web addresses from the server are handed to the browser; a file
    // address or a script is no link, and nothing opens.
    function test_only_web_addresses_are_links_data() {
        return [
            { tag: "a local file", url: "file:///etc/passwd?x=1" },
            { tag: "a script", url: "javascript:alert(1)?x" },
            { tag: "no host", url: "https://?x=1" },
        ]
    }
    function test_only_web_addresses_are_links(data) {
        TestDesktop.takeOver()
        const attachment = { extension: "LINK", file: null, url: data.url }
        verify(!UiUtils.isLink(attachment))
        const actions = createTemporaryObject(actionsComponent, testCase, {
            content: { content_type: "apps" }, attachment: attachment, showAddress: true
        })
        compare(findChild(actions, "contentActionButton").text, "Download")
        verify(!findChild(actions, "linkAddress").visible)
        mouseClick(findChild(actions, "contentActionButton"))
        UiUtils.viewAttachment(attachment, "App")
        wait(50)
        compare(TestDesktop.opened, [])
        compare(stack.depth, 1)
    }

    // "Open with another application" hands the stored file to the system's
    // application for it; a file that is not there says so.
    function test_open_with_another_application_data() {
        return [
            { tag: "stored, English", locale: "en", stored: true, title: "" },
            { tag: "missing, English", locale: "en", stored: false, title: "The file was not opened" },
            { tag: "missing, Arabic", locale: "ar", stored: false, title: "لم يُفتح الملف" },
        ]
    }
    function test_open_with_another_application(data) {
        SettingsController.updateLocale(data.locale)
        const stored = "/storage/contents/3/notes.docx"
        if (data.stored)
            verify(TestFiles.writeBytes(stored.substring(1), "PK word", 10))
        else
            TestFiles.remove(stored.substring(1))
        compare(UiUtils.openWithDefaultApplication({ extension: "DOCX", file: stored }), data.stored)
        const opened = TestFileManager.openedUrls.map(url => TestFileManager.localPath(url))
        if (data.stored) {
            compare(opened, [TestFiles.absolutePath(stored.substring(1))])
            compare(infoBarTitles(), [])
        } else {
            compare(opened, [])
            compare(infoBarTitles(), [data.title])
        }
    }

    // --- Pictures ------------------------------------------------------------

    function test_load_image_by_path_data() {
        return [
            { tag: "asset", path: "assets/images/kaaba.jpg", shown: true },
            { tag: "missing asset", path: "assets/images/default_unknown.png", shown: false },
            { tag: "stored, leading slash", path: "/storage/images/7/cover.png", shown: true },
            { tag: "stored, as given", path: "storage/images/7/cover.png", shown: true },
            { tag: "stored, missing", path: "/storage/images/7/none.png", shown: false },
            { tag: "escaping with ..", path: "/storage/images/../../outside.png", shown: false },
            { tag: "escaping by a link", path: "/storage/images/7/link.png", shown: false },
            { tag: "absolute elsewhere", path: TestFiles.absolutePath("outside.png"), shown: false },
            { tag: "empty", path: "", shown: false },
        ]
    }

    function test_load_image_by_path(data) {
        verify(TestFiles.writeImage("storage/images/7/cover.png", 40, 60))
        verify(TestFiles.writeImage("outside.png", 40, 60))
        verify(TestFiles.symlink("outside.png", "storage/images/7/link.png"))
        const view = UiUtils.loadImage(data.path, 120)
        verify(view)
        view.parent = testCase
        if (data.shown) {
            tryCompare(view, "status", Image.Ready)
            compare(view.height, 120)
            verify(view.width > 0)
        } else {
            tryVerify(() => view.status !== Image.Loading)
            compare(view.width, 0)
            compare(view.height, 0)
        }
        view.destroy()
    }

    function test_large_pictures_decode_off_the_ui_thread_at_the_shown_size() {
        verify(TestFiles.writeImage("storage/images/8/large.png", 4000, 3000))
        const view = UiUtils.loadImage("/storage/images/8/large.png", 200)
        view.parent = testCase
        verify(view.asynchronous)
        tryCompare(view, "status", Image.Ready)
        // Decoded at 200 pixels high (times the screen's scale), not 3000.
        compare(view.implicitHeight, Math.ceil(200 * Screen.devicePixelRatio))
        compare(view.height, 200)
        compare(Math.round(view.width), Math.round(200 * 4000 / 3000))
        view.destroy()
    }

    function test_load_image_with_both_sizes() {
        const view = UiUtils.loadImage("assets/images/kaaba.jpg", 120, 80)
        view.parent = testCase
        tryCompare(view, "status", Image.Ready)
        compare(view.width, 80)
        compare(view.height, 120)
        view.destroy()
    }

    function test_status_container_data() {
        return [
            { tag: "text", text: "PDF", shown: "PDF" },
            { tag: "number", text: 12, shown: "12" },
            { tag: "null", text: null, shown: "" },
        ]
    }

    function test_status_container(data) {
        const badge = createTemporaryObject(badgeComponent, testCase,
                                            { type: StatusContainer.Secondary, text: data.text })
        const label = findChild(badge, "statusText")
        compare(label.text, data.shown)
        compare(badge.radius, 10)
        verify(Qt.colorEqual(badge.color, "white"))
        compare(badge.width, label.implicitWidth + 20)
        compare(badge.height, label.implicitHeight + 4)
    }

    // --- Save-as -------------------------------------------------------------

    function test_save_copies_and_says_so_while_the_view_is_shown() {
        verify(TestFiles.writeBytes("storage/contents/3/كتاب.pdf", "%PDF-1.4 body", 1000))
        const folder = TestFiles.temporaryFolder()
        TestFiles.saveAnswers = [folder + "/copy.pdf"]
        const view = createTemporaryObject(viewComponent, testCase)
        const job = UiUtils.saveAttachmentAs({ extension: "PDF", file: "/storage/contents/3/كتاب.pdf" }, view)
        verify(job)
        compare(TestFiles.dialogCount, 1)
        compare(TestFiles.lastDialogTitle, "Please select an output file")
        verify(TestFiles.lastSuggestedPath.endsWith("/كتاب.pdf"), TestFiles.lastSuggestedPath)
        tryVerify(() => infoBarTitles().indexOf("File downloaded Successfully") >= 0)
        compare(TestFiles.readBytes(folder + "/copy.pdf"), TestFiles.readBytes("storage/contents/3/كتاب.pdf"))
        compare(TestFiles.list(folder), ["copy.pdf"])
    }

    // Saves the stored book to `destination` and returns the success bar.
    function saveAndGetTheSuccessBar(destination) {
        verify(TestFiles.writeBytes("storage/contents/3/book.pdf", "%PDF-1.4 body", 100))
        TestFiles.saveAnswers = [destination]
        const view = createTemporaryObject(viewComponent, testCase)
        verify(UiUtils.saveAttachmentAs({ extension: "PDF", file: "/storage/contents/3/book.pdf" }, view))
        tryVerify(() => infoBarTitles().indexOf("File downloaded Successfully") >= 0)
        return rootNavigator.infoBars.find(b => b.title === "File downloaded Successfully")
    }

    function test_show_in_folder_asks_the_file_manager_for_the_saved_file_data() {
        return [
            { tag: "click en", locale: "en", text: "Show in folder", keyboard: false },
            { tag: "click ar", locale: "ar", text: "إظهار في المجلد", keyboard: false },
            { tag: "keyboard en", locale: "en", text: "Show in folder", keyboard: true },
        ]
    }

    function test_show_in_folder_asks_the_file_manager_for_the_saved_file(data) {
        if (!TestFileManager.answering)
            skip("no session bus: run under dbus-run-session")
        SettingsController.updateLocale(data.locale)
        // A space and Arabic letters, which the address must carry intact.
        const destination = TestFiles.temporaryFolder() + "/نسخة book 1.pdf"
        const bar = saveAndGetTheSuccessBar(destination)
        const action = findChild(bar.contentItem, "infoBarAction")
        verify(action.visible)
        compare(action.text, data.text)
        compare(action.Accessible.name, data.text)

        // Typing on the page: the bar does not take the keyboard by opening.
        const field = createTemporaryObject(focusableComponent, testCase)
        field.forceActiveFocus()
        keyClick(Qt.Key_A)
        verify(field.activeFocus)
        compare(field.text, "a")
        if (data.keyboard) {
            keyClick(Qt.Key_F6)
            verify(action.activeFocus, "F6 reaches the action")
            // Kept open while the keyboard is on it.
            bar.duration = 50
            wait(200)
            verify(bar.opened)
            keyClick(Qt.Key_Space)
        } else {
            mouseClick(action)
        }

        tryVerify(() => TestFileManager.shownItems.length === 1)
        const uri = TestFileManager.shownItems[0]
        verify(uri.startsWith("file:///"), uri)
        compare(TestFileManager.localPath(uri), destination)
        compare(TestFileManager.openedUrls, [])
        tryVerify(() => !bar.opened)
        verify(field.activeFocus, "the keyboard is back on the page")
    }

    function test_escape_leaves_the_action_without_showing_anything() {
        const bar = saveAndGetTheSuccessBar(TestFiles.temporaryFolder() + "/book.pdf")
        const field = createTemporaryObject(focusableComponent, testCase)
        field.forceActiveFocus()
        keyClick(Qt.Key_F6)
        verify(findChild(bar.contentItem, "infoBarAction").activeFocus)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !bar.opened)
        verify(field.activeFocus)
        keyClick(Qt.Key_B)
        compare(field.text, "b")
        compare(TestFileManager.shownItems, [])
        compare(TestFileManager.openedUrls, [])
    }

    function test_show_in_folder_opens_the_folder_without_a_file_manager() {
        if (!TestFileManager.answering)
            skip("no session bus: run under dbus-run-session")
        verify(TestFileManager.setAnswering(false))
        const folder = TestFiles.temporaryFolder()
        const bar = saveAndGetTheSuccessBar(folder + "/book.pdf")
        mouseClick(findChild(bar.contentItem, "infoBarAction"))
        tryVerify(() => TestFileManager.openedUrls.length === 1)
        compare(TestFileManager.localPath(TestFileManager.openedUrls[0]), folder)
        compare(TestFileManager.shownItems, [])
    }

    function test_save_replaces_a_confirmed_existing_file() {
        verify(TestFiles.writeBytes("storage/contents/3/talk.mp3", "ID3 new", 10))
        const folder = TestFiles.temporaryFolder()
        verify(TestFiles.writeBytes(folder + "/talk.mp3", "old"))
        // The native dialog asked about the existing file; the answer is the path.
        TestFiles.saveAnswers = [folder + "/talk.mp3"]
        const view = createTemporaryObject(viewComponent, testCase)
        UiUtils.saveAttachmentAs({ extension: "MP3", file: "/storage/contents/3/talk.mp3" }, view)
        tryVerify(() => infoBarTitles().indexOf("File downloaded Successfully") >= 0)
        compare(TestFiles.readBytes(folder + "/talk.mp3"), TestFiles.readBytes("storage/contents/3/talk.mp3"))
        compare(TestFiles.list(folder), ["talk.mp3"])
    }

    function test_success_is_not_shown_once_the_view_is_gone_data() {
        return [
            { tag: "hidden", hide: true },
            // Closed before the copy ends: what the page holds is null then.
            { tag: "closed", hide: false },
        ]
    }

    function test_success_is_not_shown_once_the_view_is_gone(data) {
        verify(TestFiles.writeBytes("storage/contents/3/book.pdf", "%PDF-1.4", 100000))
        const folder = TestFiles.temporaryFolder()
        TestFiles.saveAnswers = [folder + "/book.pdf"]
        const view = createTemporaryObject(viewComponent, testCase)
        const job = UiUtils.saveAttachmentAs({ extension: "PDF", file: "/storage/contents/3/book.pdf" },
                                             data.hide ? view : null)
        let finished = false
        job.finished.connect(() => finished = true)
        if (data.hide)
            view.visible = false
        tryVerify(() => finished)
        tryVerify(() => TestFiles.exists(folder + "/book.pdf"))
        wait(50)
        compare(infoBarTitles(), [])
    }

    function test_cancel_writes_and_shows_nothing() {
        verify(TestFiles.writeBytes("storage/contents/3/book.pdf", "%PDF-1.4"))
        const folder = TestFiles.temporaryFolder()
        TestFiles.saveAnswers = [""]
        const view = createTemporaryObject(viewComponent, testCase)
        compare(UiUtils.saveAttachmentAs({ extension: "PDF", file: "/storage/contents/3/book.pdf" }, view), null)
        compare(TestFiles.dialogCount, 1)
        wait(50)
        compare(TestFiles.list(folder), [])
        compare(infoBarTitles(), [])
    }

    function test_missing_file_says_why_without_a_dialog_data() {
        return [
            { tag: "en", locale: "en", title: "The file was not saved" },
            { tag: "ar", locale: "ar", title: "لم يُحفظ الملف" },
        ]
    }

    function test_missing_file_says_why_without_a_dialog(data) {
        SettingsController.updateLocale(data.locale)
        TestFiles.saveAnswers = [TestFiles.temporaryFolder() + "/x.pdf"]
        const view = createTemporaryObject(viewComponent, testCase)
        for (const attachment of [{ extension: "PDF", file: "/storage/contents/3/none.pdf" },
                                  { extension: "PDF", file: null },
                                  { extension: "PDF", file: "/storage/../vexalo_desktop.db" }]) {
            compare(UiUtils.saveAttachmentAs(attachment, view), null)
        }
        compare(TestFiles.dialogCount, 0)
        const bars = rootNavigator.infoBars
        compare(bars.length, 3)
        for (const bar of bars) {
            compare(bar.title, data.title)
            compare(bar.severity, InfoBar.Error)
            verify(!findChild(bar.contentItem, "infoBarAction").visible, "nothing to show")
        }
    }

    function test_a_copy_that_fails_leaves_nothing_under_the_chosen_name() {
        verify(TestFiles.writeBytes("storage/contents/3/book.pdf", "%PDF-1.4", 100000))
        const folder = TestFiles.temporaryFolder()
        // A folder holds the chosen name: the bytes are written, but the
        // final rename cannot replace it.
        verify(TestFiles.makeFolder(folder + "/book.pdf"))
        TestFiles.saveAnswers = [folder + "/book.pdf"]
        const view = createTemporaryObject(viewComponent, testCase)
        const job = UiUtils.saveAttachmentAs({ extension: "PDF", file: "/storage/contents/3/book.pdf" }, view)
        let finished = false
        job.finished.connect(() => finished = true)
        tryVerify(() => finished)
        tryVerify(() => infoBarTitles().indexOf("The file was not saved") >= 0)
        compare(infoBarTitles().indexOf("File downloaded Successfully"), -1)
        // Only the folder that was there: no partial file beside it.
        compare(TestFiles.list(folder), ["book.pdf"])
        compare(TestFiles.list(folder + "/book.pdf"), [])
    }
}
