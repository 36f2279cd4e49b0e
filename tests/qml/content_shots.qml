// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Pictures of the content page for people to look at: an application's link,
// a video's panel with Save and "Open with another application", a book's
// attachments open, and a content whose file has gone, in English and Arabic,
// saved as /tmp/vexalo-shots/content_<state>_<locale>.png; not a test of its
// own:
//   QT_QPA_PLATFORM=offscreen qml_tests -input tests/qml/content_shots.qml
TestCase {
    id: testCase
    name: "ContentShots"
    when: windowShown
    visible: true
    width: 1366
    height: 768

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
            LayoutMirroring.enabled: L10n.isRightToLeft
            LayoutMirroring.childrenInherit: true
            initialItem: Rectangle { color: "white" }
        }
    }
    Component {
        id: pageComponent
        ContentShowScreen {}
    }
    BrowsingFixture {
        id: fixture
    }

    function picture(content, name, locale, expand) {
        const stack = createTemporaryObject(stackComponent, testCase)
        stack.push(pageComponent, { content: content })
        tryCompare(stack, "busy", false)
        if (expand)
            stack.currentItem.attachmentsExpanded = true
        wait(300)
        TestFiles.makeFolder("/tmp/vexalo-shots")
        grabImage(stack).save("/tmp/vexalo-shots/content_" + name + "_" + locale + ".png")
        stack.destroy()
    }

    function row(type) {
        const id = fixture.addContents(3, true, 1, "Prayer times", type)[0]
        return { id: id, content_source_id: 555, content_type: type, locale: "fr", language_abr: "fr",
                 subject_category_name: "تعلم دينك", name: "Les heures de prière", name_ar: "أوقات الصلاة",
                 description: "Une application", description_ar: "تطبيق", full_description: "Texte long",
                 image: null }
    }

    function test_pictures() {
        createTemporaryObject(rootComponent, testCase)
        Navigators.currentNavigator = Navigators.homeNavigator
        TestDatabase.reset(5)
        fixture.clearContents()
        const app = row("apps")
        fixture.addAttachment(app.id, 1, "LINK", null,
                              "https://apps.example.invalid/download?app=prayer-times-fr&platform=windows")
        const video = row("videos")
        TestFiles.writeBytes("storage/contents/" + video.id + "/talk.mp4", "video", 10)
        fixture.addAttachment(video.id, 1, "MP4", "/storage/contents/" + video.id + "/talk.mp4")
        const book = row("books")
        TestFiles.writeBytes("storage/contents/" + book.id + "/book.pdf", "%PDF", 10)
        TestFiles.writeBytes("storage/contents/" + book.id + "/notes.docx", "PK", 10)
        fixture.addAttachment(book.id, 1, "PDF", "/storage/contents/" + book.id + "/book.pdf")
        fixture.addAttachment(book.id, 2, "DOCX", "/storage/contents/" + book.id + "/notes.docx")
        const gone = row("books")
        fixture.addAttachment(gone.id, 1, "PDF", "/storage/contents/" + gone.id + "/gone.pdf")
        for (const locale of ["en", "ar"]) {
            SettingsController.updateLocale(locale)
            picture(app, "link", locale, true)
            picture(video, "video", locale, false)
            picture(book, "book", locale, true)
            picture(gone, "missing", locale, false)
        }
        SettingsController.updateLocale("en")
    }
}
