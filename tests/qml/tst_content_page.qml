// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

TestCase {
    id: testCase
    name: "ContentPage"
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
            initialItem: Item { objectName: "listingPage" }
        }
    }
    Component {
        id: pageComponent
        ContentShowScreen {}
    }
    // A store whose reads fail, as a broken database would.
    Component {
        id: failingStore
        QtObject {
            function getContentAuthors(id) { throw new Error("database is locked") }
            function getContentAttachments(id, firstOnly) { throw new Error("database is locked") }
        }
    }

    BrowsingFixture {
        id: fixture
    }
    Component {
        id: fakeEngineComponent
        FakeEngine {}
    }

    property RootNavigator rootNavigator: null
    property StackView stack: null

    function init() {
        SettingsController.updateLocale("en")
        TestDatabase.reset(5)
        fixture.clearContents()
        rootNavigator = createTemporaryObject(rootComponent, testCase)
        stack = createTemporaryObject(stackComponent, testCase)
        Navigators.currentNavigator = Navigators.homeNavigator
        Clipboard.setText("")
    }
    function cleanup() {
        Navigators.currentNavigator = null
        TestDesktop.giveBack()
    }

    // A content row as the listing hands it over, stored with its relations.
    function row(type, overrides) {
        const id = fixture.addContents(3, true, 1, "Title", type)[0]
        const base = { id: id, content_source_id: 555, content_type: type, locale: "fr", language_abr: "fr",
                       subject_category_name: "تعلم دينك", name: "Le titre", name_ar: "العنوان",
                       description: "Court", description_ar: "وصف قصير", full_description: "Long texte",
                       image: null }
        for (const key in overrides)
            base[key] = overrides[key]
        return base
    }

    function open(content, showArabic, properties) {
        const props = { content: content, showArabic: showArabic === true }
        for (const key in properties)
            props[key] = properties[key]
        stack.push(pageComponent, props)
        tryCompare(stack, "busy", false)
        return stack.currentItem
    }

    function test_layout_by_type_data() {
        return [
            { tag: "books", type: "books", media: false, action: "Read Book" },
            { tag: "articles", type: "articles", media: false, action: "Read Article" },
            { tag: "apps", type: "apps", media: false, action: "Download" },
            { tag: "unknown type", type: "podcasts", media: false, action: "" },
            { tag: "videos", type: "videos", media: true, action: "Watch Video" },
            { tag: "audios", type: "audios", media: true, action: "Listen to audio" },
        ]
    }

    function test_layout_by_type(data) {
        const content = row(data.type)
        fixture.addAttachment(content.id, 1, data.media ? "MP4" : "PDF", "/storage/contents/1/a.bin")
        const page = open(content)
        compare(page.loading, false)
        compare(findChild(page, "documentLayout") !== null, !data.media)
        compare(findChild(page, "mediaLayout") !== null, data.media)
        const header = findChild(page, "headerActions")
        // The header offers the main action for documents only.
        compare(header.visible, !data.media && data.action !== "")
        if (data.media) {
            const action = findChild(findChild(page, "mediaActions"), "contentActionButton")
            verify(action.visible)
            compare(action.text, data.action)
            verify(findChild(page, "mediaQrCode"))
            compare(findChild(page, "longTextBox"), null)
            compare(findChild(page, "attachmentsBlock"), null)
        } else {
            if (data.action !== "")
                compare(findChild(header, "contentActionButton").text, data.action)
            verify(findChild(page, "documentQrCode"))
            verify(findChild(page, "longTextBox").visible)
        }
    }

    function test_language_toggle_switches_texts_and_link() {
        const page = open(row("books"), true)
        const toggle = findChild(page, "languageToggle")
        verify(toggle.visible)
        compare(page.viewAr, true)
        compare(findChild(page, "contentTitle").text, "العنوان")
        compare(findChild(page, "shortDescription").text, "وصف قصير")
        compare(findChild(page, "longText").text, "وصف قصير")
        compare(toggle.text, "Content in original language")
        compare(page.shareLink, RouteHelper.domain + "/fr/discover-islam/555?desired_lang=ar")

        mouseClick(toggle)
        compare(page.viewAr, false)
        compare(findChild(page, "contentTitle").text, "Le titre")
        compare(findChild(page, "shortDescription").text, "Court")
        compare(findChild(page, "longText").text, "Long texte")
        compare(toggle.text, "Material in Arabic")
        compare(page.shareLink, RouteHelper.domain + "/fr/discover-islam/555")
        SettingsController.updateLocale("ar")
        compare(toggle.text, "المادة باللغة العربية")
    }

    function test_arabic_content_has_no_toggle_data() {
        return [
            { tag: "own texts", showArabic: false, title: "Le titre" },
            { tag: "opened in the Arabic view", showArabic: true, title: "العنوان" },
        ]
    }

    function test_arabic_content_has_no_toggle(data) {
        const page = open(row("books", { locale: "ar" }), data.showArabic)
        verify(!findChild(page, "languageToggle").visible)
        compare(findChild(page, "contentTitle").text, data.title)
    }

    function test_share_link_by_category_data() {
        return [
            { tag: "muslim category", category: "Tamrel للمسلمين", abr: "fr", link: "/fr/muslim-content/555" },
            { tag: "other category", category: "تعلم دينك", abr: "fr", link: "/fr/discover-islam/555" },
            { tag: "no language", category: "Tamrel للمسلمين", abr: null, link: "/muslim-content/555" },
        ]
    }

    function test_share_link_by_category(data) {
        const page = open(row("books", { subject_category_name: data.category, language_abr: data.abr }))
        compare(page.shareLink, RouteHelper.domain + data.link)
        compare(findChild(findChild(page, "documentQrCode"), "qrCodeItem").text, page.shareLink)
        mouseClick(findChild(page, "documentShare"))
        compare(rootNavigator.topDialog.link, page.shareLink)
    }

    // Empty columns: a title from the other language, and no share link
    // (no QR code, no share button) for a content without its web id.
    function test_empty_columns_data() {
        return [
            { tag: "no id, document", type: "books", fields: { content_source_id: null }, viewAr: false,
              title: "Le titre", shared: false },
            { tag: "no id, media", type: "videos", fields: { content_source_id: null }, viewAr: false,
              title: "Le titre", shared: false },
            { tag: "no Arabic title", type: "books", fields: { name_ar: null }, viewAr: true,
              title: "Le titre", shared: true },
            { tag: "no own title", type: "videos", fields: { name: null }, viewAr: false,
              title: "العنوان", shared: true },
        ]
    }
    function test_empty_columns(data) {
        const page = open(row(data.type, data.fields), data.viewAr)
        compare(findChild(page, "contentTitle").text, data.title)
        compare(page.shareLink === "", !data.shared)
        const media = data.type === "videos"
        compare(findChild(page, media ? "mediaQrCode" : "documentQrCode").visible, data.shared)
        compare(findChild(page, media ? "mediaShare" : "documentShare").visible, data.shared)
    }

    function test_attachments_block() {
        const content = row("books")
        fixture.addAttachment(content.id, 2, "DOCX", "/storage/contents/1/notes.docx")
        fixture.addAttachment(content.id, 1, "PDF", "/storage/contents/1/book.pdf")
        fixture.addAttachment(content.id, 3, "MP3", null)
        const page = open(content)
        verify(findChild(page, "quickPdf").visible)
        verify(findChild(page, "quickWord").visible)
        compare(page.firstPdf.file, "/storage/contents/1/book.pdf")
        compare(page.firstWord.file, "/storage/contents/1/notes.docx")
        // Closed until the heading is pressed.
        const list = findChild(page, "attachmentsList")
        verify(!list.visible)
        compare(findChild(page, "attachmentsChevron").glyph, "\uf107")
        mouseClick(findChild(page, "attachmentsHeading"))
        verify(list.visible)
        compare(findChild(page, "attachmentsChevron").glyph, "\uf106")

        const lines = []
        const children = findChild(list, "attachmentLine").parent.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === "attachmentLine")
                lines.push(children[i])
        }
        compare(lines.map(l => findChild(l, "attachmentName").text),
                ["book.pdf", "notes.docx", "Not downloaded yet"])
        compare(lines.map(l => findChild(l, "attachmentView").visible), [true, false, true])
        compare(lines.map(l => findChild(l, "attachmentDownload").visible), [true, true, true])
        // Every stored file can also be opened with another application.
        compare(lines.map(l => findChild(l, "attachmentOpenWith").visible), [true, true, false])
        compare(findChild(lines[1], "attachmentOpenWith").Accessible.name,
                "Open with another application notes.docx")

        mouseClick(findChild(page, "attachmentsHeading"))
        verify(!list.visible)
    }

    // An application's link: the header's button opens it in the browser and
    // the address is written beside it; the attachment line shows the
    // address with an "Open link" button, and nothing to save.
    function test_a_link_content_opens_its_address_data() {
        return [
            { tag: "English", locale: "en", open: "Open link" },
            { tag: "Arabic", locale: "ar", open: "فتح الرابط" },
        ]
    }
    function test_a_link_content_opens_its_address(data) {
        SettingsController.updateLocale(data.locale)
        TestDesktop.takeOver()
        const link = "https://apps.example.invalid/download?app=prayer-times-fr&platform=windows"
        const content = row("apps")
        fixture.addAttachment(content.id, 1, "LINK", null, link)
        const page = open(content)
        const header = findChild(page, "headerActions")
        verify(header.visible)
        compare(findChild(header, "contentActionButton").text, data.open)
        compare(findChild(header, "linkAddress").text, link)
        verify(findChild(header, "linkAddress").visible)

        mouseClick(findChild(page, "attachmentsHeading"))
        const line = findChild(findChild(page, "attachmentsList"), "attachmentLine")
        compare(findChild(line, "attachmentName").text, link)
        const openLink = findChild(line, "attachmentOpenLink")
        verify(openLink.visible)
        compare(openLink.Accessible.name, data.open)
        compare(openLink.Accessible.description, link)
        for (const name of ["attachmentView", "attachmentDownload", "attachmentOpenWith"])
            verify(!findChild(line, name).visible, name)
        mouseClick(openLink)
        tryCompare(TestDesktop, "opened", [link])
        mouseClick(findChild(header, "contentActionButton"))
        tryCompare(TestDesktop, "opened", [link, link])
        TestDesktop.giveBack()
    }

    // The media layout offers its file too: Save and Open with another
    // application beside the main action, reached by Tab after it.
    function test_the_media_layout_saves_and_opens_its_file_data() {
        return [
            { tag: "video, English", type: "videos", file: "talk.mp4", locale: "en",
              save: "Save", openWith: "Open with another application" },
            { tag: "audio, Arabic", type: "audios", file: "talk.mp3", locale: "ar",
              save: "حفظ", openWith: "فتح بتطبيق آخر" },
        ]
    }
    function test_the_media_layout_saves_and_opens_its_file(data) {
        SettingsController.updateLocale(data.locale)
        TestFileManager.clear()
        const content = row(data.type)
        const stored = "storage/contents/" + content.id + "/" + data.file
        verify(TestFiles.writeBytes(stored, "media bytes", 100))
        fixture.addAttachment(content.id, 1, data.type === "videos" ? "MP4" : "MP3", "/" + stored)
        const page = open(content)
        const save = findChild(page, "mediaSave")
        const openWith = findChild(page, "mediaOpenWith")
        verify(save.visible && openWith.visible)
        compare(save.Accessible.name, data.save)
        compare(openWith.Accessible.name, data.openWith)

        const action = findChild(findChild(page, "mediaActions"), "contentActionButton")
        action.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(save.activeFocus, "Tab goes from the action to Save")
        keyClick(Qt.Key_Tab)
        verify(openWith.activeFocus, "then to Open with another application")
        keyClick(Qt.Key_Return)
        tryVerify(() => TestFileManager.openedUrls.length === 1)
        compare(TestFileManager.localPath(TestFileManager.openedUrls[0]), TestFiles.absolutePath(stored))

        const folder = TestFiles.temporaryFolder()
        TestFiles.saveAnswers = [folder + "/" + data.file]
        mouseClick(save)
        tryVerify(() => TestFiles.exists(folder + "/" + data.file), 3000, "saved")
        compare(TestFiles.readBytes(folder + "/" + data.file), TestFiles.readBytes(stored))
    }

    // A content whose stored file has gone says so above the content, as an
    // alert, and offers to download it again: the engine is asked for the
    // content, its progress shows, and once the file is back the notice
    // goes; a failed download says so and offers it again. A content whose
    // files are all there, or that has none yet, shows nothing of it.
    function test_a_missing_file_is_offered_for_downloading_again_data() {
        return [
            { tag: "book, English", type: "books", extension: "PDF", locale: "en", missing: true, succeeds: true,
              message: "A file of this content is not on this computer.", button: "Download it again" },
            { tag: "video, Arabic", type: "videos", extension: "MP4", locale: "ar", missing: true, succeeds: true,
              message: "أحد ملفات هذه المادة غير موجود على هذا الجهاز.", button: "نزّله مرة أخرى" },
            { tag: "book, the download fails", type: "books", extension: "PDF", locale: "en", missing: true,
              succeeds: false, message: "A file of this content is not on this computer.",
              button: "Download it again" },
            { tag: "file present", type: "books", extension: "PDF", locale: "en", missing: false },
            { tag: "never downloaded", type: "books", extension: "PDF", locale: "en", missing: false, noFile: true },
        ]
    }
    function test_a_missing_file_is_offered_for_downloading_again(data) {
        SettingsController.updateLocale(data.locale)
        const engine = createTemporaryObject(fakeEngineComponent, testCase)
        const content = row(data.type)
        const stored = "storage/contents/" + content.id + "/file." + data.extension.toLowerCase()
        TestFiles.remove(stored)
        if (!data.missing && !data.noFile)
            verify(TestFiles.writeBytes(stored, "bytes", 10))
        fixture.addAttachment(content.id, 1, data.extension, data.noFile ? null : "/" + stored)
        const page = open(content, false, { engine: engine })
        const offer = findChild(page, "redownloadOffer")
        if (!data.missing) {
            verify(!offer.visible)
            return
        }
        verify(offer.visible)
        compare(findChild(offer, "redownloadMessage").text, data.message)
        verify(TestAccessibility.tree(page).some(node => node.role === 0x08 && node.name === data.message),
               "announced")
        const button = findChild(offer, "redownloadButton")
        compare(button.text, data.button)
        button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(engine.downloadAgainCalls, [Number(content.id)])
        verify(!button.visible)
        verify(findChild(offer, "redownloadProgress").visible)
        if (!data.succeeds) {
            engine.finishDownloadAgain(false)
            verify(findChild(offer, "redownloadFailure").visible)
            verify(button.visible, "offered again")
            return
        }
        verify(TestFiles.writeBytes(stored, "bytes", 10))
        engine.finishDownloadAgain(true)
        tryVerify(() => !offer.visible)
    }

    // A media content whose attachment has no stored file offers neither.
    function test_the_media_layout_offers_nothing_to_save_without_a_file() {
        const content = row("videos")
        fixture.addAttachment(content.id, 1, "MP4", null)
        const page = open(content)
        verify(!findChild(page, "mediaSave").visible)
        verify(!findChild(page, "mediaOpenWith").visible)
    }

    function test_quick_icons_only_for_their_kinds() {
        const content = row("books")
        fixture.addAttachment(content.id, 1, "PDF", "/storage/contents/1/book.pdf")
        const page = open(content)
        verify(findChild(page, "quickPdf").visible)
        verify(!findChild(page, "quickWord").visible)
    }

    function test_no_attachments_leave_out_the_actions_data() {
        return [
            { tag: "document", type: "books" },
            { tag: "media", type: "videos" },
        ]
    }

    function test_no_attachments_leave_out_the_actions(data) {
        const page = open(row(data.type))
        verify(!findChild(page, "headerActions").visible)
        if (data.type === "books")
            verify(!findChild(page, "attachmentsBlock").visible)
        else
            verify(!findChild(page, "mediaActions").visible)
    }

    function test_copy_button_copies_the_long_text_data() {
        return [
            { tag: "own language", showArabic: false, overrides: {}, copied: "Long texte" },
            { tag: "Arabic view", showArabic: true, overrides: {}, copied: "وصف قصير" },
            { tag: "Arabic view without an Arabic text", showArabic: true,
              overrides: { description_ar: null }, copied: "" },
        ]
    }

    function test_copy_button_copies_the_long_text(data) {
        Clipboard.setText("before")
        const page = open(row("books", data.overrides), data.showArabic)
        const button = findChild(page, "copyLongText")
        verify(button.Accessible.name.length > 0)
        mouseClick(button)
        compare(Clipboard.text(), data.copied)
        const tip = findChild(page, "copiedToolTip")
        tryCompare(tip, "visible", true)
        compare(tip.text, "copied!")
    }

    function test_authors_data() {
        return [
            { tag: "two authors", authors: ["Maryam Benali", "Yusuf Karim"], shown: "Maryam Benali" },
            { tag: "no author", authors: [], shown: "" },
        ]
    }

    function test_authors(data) {
        for (const type of ["books", "audios"]) {
            const content = row(type)
            for (let i = 0; i < data.authors.length; ++i)
                fixture.addAuthor(content.id, content.id * 10 + i, data.authors[i])
            const page = open(content)
            const line = findChild(page, "preparation")
            compare(line.visible, data.authors.length > 0, type)
            compare(findChild(line, "authorName").text, data.shown)
            stack.pop(null, StackView.Immediate)
        }
    }

    function test_failed_load_keeps_the_loading_view_and_the_back_arrow() {
        const page = open(row("books"), false, { store: createTemporaryObject(failingStore, testCase) })
        compare(page.loading, true)
        verify(!findChild(page, "contentFlickable").visible)
        mouseClick(findChild(page, "contentBackArrow"))
        tryCompare(stack, "depth", 1)
    }

    function test_back_arrow_and_keys_return_to_the_listing_data() {
        return [
            { tag: "arrow", go: (page) => mouseClick(findChild(page, "contentBackArrow")) },
            { tag: "escape", go: (page) => keyClick(Qt.Key_Escape) },
            { tag: "alt+left", go: (page) => keyClick(Qt.Key_Left, Qt.AltModifier) },
        ]
    }

    function test_back_arrow_and_keys_return_to_the_listing(data) {
        const page = open(row("books"))
        page.forceActiveFocus()
        data.go(page)
        tryCompare(stack, "depth", 1)
        compare(stack.currentItem.objectName, "listingPage")
    }
}
