// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

TestCase {
    id: testCase
    name: "ContentCards"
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
        id: horizontalComponent
        ItemHorizontalCard {}
    }
    Component {
        id: verticalComponent
        ItemVerticalCard {}
    }

    property RootNavigator rootNavigator: null
    property StackView stack: null

    function row(overrides) {
        const base = { id: 41, content_source_id: 123, content_type: "books", name: "Prayer",
                       name_ar: "الصلاة", image: null }
        for (const key in overrides)
            base[key] = overrides[key]
        return base
    }

    function init() {
        SettingsController.updateLocale("en")
        rootNavigator = createTemporaryObject(rootComponent, testCase)
        stack = createTemporaryObject(stackComponent, testCase)
        Navigators.currentNavigator = Navigators.homeNavigator
        TestDatabase.execute("DELETE FROM content_attachments")
    }

    function cleanupTestCase() {
        SettingsController.updateLocale("en")
        Navigators.currentNavigator = null
        TestDatabase.execute("DELETE FROM content_attachments")
    }

    function cards() {
        return [{ tag: "horizontal", component: horizontalComponent, imageHeight: 120, maxWidth: 500 },
                { tag: "vertical", component: verticalComponent, imageHeight: 200, maxWidth: 350 }]
    }

    function test_default_picture_by_type_data() {
        const rows = []
        for (const card of cards()) {
            for (const type of ["books", "articles", "audios", "videos", "apps"])
                rows.push({ tag: card.tag + " " + type, component: card.component, type: type, shown: true })
            rows.push({ tag: card.tag + " unknown type", component: card.component, type: "podcasts", shown: false })
        }
        return rows
    }

    function test_default_picture_by_type(data) {
        const card = createTemporaryObject(data.component, testCase, { content: row({ content_type: data.type }) })
        compare(card.imagePath, "assets/images/default_" + data.type + ".png")
        const image = findChild(card, "cardImage")
        if (data.shown) {
            tryCompare(image, "status", Image.Ready)
            compare(image.height, 200)
        } else {
            tryVerify(() => image.status !== Image.Loading)
            compare(image.width, 0)
        }
    }

    function test_stored_picture_and_box_data() {
        return cards()
    }

    function test_stored_picture_and_box(data) {
        verify(TestFiles.writeImage("storage/images/7/cover.png", 300, 400))
        const card = createTemporaryObject(data.component, testCase, {
            content: row({ image: "/storage/images/7/cover.png" })
        })
        const image = findChild(card, "cardImage")
        tryCompare(image, "status", Image.Ready)
        compare(findChild(card, "cardImageBox").height, data.imageHeight)
        verify(card.implicitWidth <= data.maxWidth)
        compare(card.background.radius, 20)
        verify(Qt.colorEqual(card.background.border.color, "#979593"))
    }

    function test_title_by_flag_data() {
        return [
            { tag: "own language", showArabic: false, title: "Prayer" },
            { tag: "arabic", showArabic: true, title: "الصلاة" },
        ]
    }

    function test_title_by_flag(data) {
        const card = createTemporaryObject(horizontalComponent, testCase, { content: row({}), showArabic: data.showArabic })
        compare(findChild(card, "cardTitle").text, data.title)
        compare(card.Accessible.name, data.title)
    }

    // Columns the server left empty: never "undefined" or "null" on screen,
    // a title from the other language where the shown one is missing, and no
    // share link without the content's id.
    function test_empty_columns_data() {
        return [
            { tag: "no Arabic title in the Arabic view", fields: { name_ar: null }, showArabic: true,
              title: "Prayer", shared: true },
            { tag: "no own title", fields: { name: null }, showArabic: false, title: "الصلاة", shared: true },
            { tag: "empty own title", fields: { name: "" }, showArabic: false, title: "الصلاة", shared: true },
            { tag: "no title at all", fields: { name: null, name_ar: null }, showArabic: true, title: "",
              shared: true },
            { tag: "no id", fields: { content_source_id: null }, showArabic: false, title: "Prayer",
              shared: false },
        ]
    }
    function test_empty_columns(data) {
        for (const component of [horizontalComponent, verticalComponent]) {
            const card = createTemporaryObject(component, testCase,
                                               { content: row(data.fields), showArabic: data.showArabic })
            compare(findChild(card, "cardTitle").text, data.title)
            compare(card.Accessible.name, data.title)
            const share = findChild(card, "cardShare")
            compare(share.visible, data.shared)
            if (data.shared)
                compare(card.shareLink, RouteHelper.domain + "/en/content/123")
            else
                compare(card.shareLink, "")
        }
    }

    function test_badge_and_action_follow_the_first_attachment_data() {
        return [
            { tag: "pdf", rows: [["PDF", 1, "/storage/contents/41/a.pdf"], ["MP3", 2, "/storage/contents/41/b.mp3"]],
              badge: "PDF", action: true },
            { tag: "order decides", rows: [["MP3", 2, "/storage/contents/41/b.mp3"], ["PDF", 1, "/storage/contents/41/a.pdf"]],
              badge: "PDF", action: true },
            { tag: "docx", rows: [["DOCX", 1, "/storage/contents/41/a.docx"]], badge: "DOCX", action: false },
            { tag: "none", rows: [], badge: null, action: false },
        ]
    }

    function test_badge_and_action_follow_the_first_attachment(data) {
        for (const r of data.rows)
            TestDatabase.execute("INSERT INTO content_attachments (content_id, extension, content_order, file) VALUES (41, ?, ?, ?)",
                                 [r[0], r[1], r[2]])
        const card = createTemporaryObject(horizontalComponent, testCase, { content: row({}) })
        const badge = findChild(card, "cardBadge")
        compare(badge.visible, data.badge !== null)
        if (data.badge !== null)
            compare(findChild(badge, "statusText").text, data.badge)
        compare(findChild(card, "cardActions").visible, data.action)
    }

    function test_share_icon_opens_the_content_link_without_opening_the_page_data() {
        return [
            { tag: "en", locale: "en" },
            { tag: "ar", locale: "ar" },
        ]
    }

    function test_share_icon_opens_the_content_link_without_opening_the_page(data) {
        SettingsController.updateLocale(data.locale)
        const card = createTemporaryObject(verticalComponent, testCase, { content: row({}) })
        mouseClick(findChild(card, "cardShare"))
        verify(rootNavigator.topDialog)
        compare(rootNavigator.topDialog.link, RouteHelper.domain + "/" + data.locale + "/content/123")
        compare(stack.depth, 1)
        rootNavigator.pop()
    }

    function test_download_icon_saves_the_first_attachment_without_opening_the_page() {
        verify(TestFiles.writeBytes("storage/contents/41/a.pdf", "%PDF-1.4", 10))
        TestDatabase.execute("INSERT INTO content_attachments (content_id, extension, content_order, file) VALUES (41, 'PDF', 1, '/storage/contents/41/a.pdf')")
        const folder = TestFiles.temporaryFolder()
        TestFiles.saveAnswers = [folder + "/a.pdf"]
        TestFiles.dialogCount = 0
        const card = createTemporaryObject(horizontalComponent, testCase, { content: row({}) })
        mouseClick(findChild(card, "cardDownload"))
        compare(TestFiles.dialogCount, 1)
        tryVerify(() => TestFiles.exists(folder + "/a.pdf"))
        compare(stack.depth, 1)

        // Without an attachment the icon does nothing.
        TestDatabase.execute("DELETE FROM content_attachments")
        TestFiles.dialogCount = 0
        const barsBefore = rootNavigator.infoBars.length
        const bare = createTemporaryObject(horizontalComponent, testCase, { content: row({}) })
        mouseClick(findChild(bare, "cardDownload"))
        compare(TestFiles.dialogCount, 0)
        compare(rootNavigator.infoBars.length, barsBefore)
    }
}
