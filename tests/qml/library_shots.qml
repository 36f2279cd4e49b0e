// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Pictures of Settings in the program's frame with a small library (English
// for Muslims, French for both audiences with shared contents and its
// non-Muslim download paused, Urdu for Muslims), its disk-use figures
// measured by the real DiskUsage bridge, in English and Arabic, saved in
// /tmp/vexalo-shots: library_<locale>.png (figures and the paused download),
// removal_<locale>.png (the removal's confirmation) and ready_<locale>.png
// (the notice of a finished download). Not a test of its own:
//   QT_QPA_PLATFORM=offscreen qml_tests -input tests/qml/library_shots.qml
TestCase {
    id: testCase
    name: "LibraryShots"
    when: windowShown
    visible: true
    width: 1100
    height: 960

    BrowsingFixture {
        id: library
    }

    Component {
        id: windowComponent
        Item {
            property alias core: core
            property alias engine: engine
            property alias rootNavigator: rootNavigator
            anchors.fill: parent
            LayoutMirroring.enabled: L10n.isRightToLeft
            LayoutMirroring.childrenInherit: true
            Rectangle {
                anchors.fill: parent
                color: "white"
            }
            FakeEngine {
                id: engine
            }
            CoreScreen {
                id: core
                anchors.fill: parent
                engine: engine
            }
            RootNavigator {
                id: rootNavigator
                anchors.fill: parent
            }
        }
    }

    function save(window, name) {
        wait(150)
        const picture = grabImage(window)
        TestFiles.makeFolder("/tmp/vexalo-shots")
        picture.save("/tmp/vexalo-shots/" + name + ".png")
    }

    function toArray(list) {
        const array = []
        for (let i = 0; i < list.length; ++i)
            array.push(list[i])
        return array
    }

    function test_pictures() {
        const kib = (path, count) => verify(TestFiles.writeBytes(path, "x".repeat(1024), count), path)
        TestDatabase.reset(4)
        TestDatabase.insertOperation("en", "muslim", 0, 0, 1)
        TestDatabase.insertOperation("fr", "muslim", 0, 0, 1)
        const paused = TestDatabase.insertOperation("fr", "non-muslim", 1, 1, 0)
        TestDatabase.execute("UPDATE sync_operations SET last_content_id = 5087 WHERE id = ?", [paused])
        TestDatabase.insertOperation("ur", "muslim", 1, 0, 0)
        TestDatabase.execute("UPDATE languages SET muslim = 1, non_muslim = 1")
        library.clearContents()
        TestFiles.remove("storage")
        TestDatabase.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234)"
                             + " INSERT INTO contents (id, language_id) SELECT 1000 + i, 3 FROM n")
        TestDatabase.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 87)"
                             + " INSERT INTO contents (id, language_id) SELECT 5000 + i, 3 FROM n")
        TestDatabase.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12)"
                             + " INSERT INTO contents (id, language_id) SELECT 7000 + i, 4 FROM n")
        TestDatabase.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 420)"
                             + " INSERT INTO contents (id, language_id) SELECT 9000 + i, 1 FROM n")
        TestDatabase.execute("INSERT INTO content_categories (subject_category_id, content_id)"
                             + " SELECT CASE WHEN id BETWEEN 5001 AND 5087 THEN 2 ELSE 1 END, id FROM contents")
        // Ten French contents are shared by both audiences.
        TestDatabase.execute("INSERT INTO content_categories (subject_category_id, content_id)"
                             + " SELECT 2, id FROM contents WHERE id BETWEEN 1001 AND 1010")
        kib("storage/contents/1001/book.pdf", 2400)
        kib("storage/contents/1500/lecture.mp3", 9000)
        kib("storage/contents/5001/talk.mp4", 14000)
        kib("storage/contents/7001/book.pdf", 700)
        kib("storage/contents/9001/book.pdf", 5200)
        DiskUsage.rescan()
        tryVerify(() => DiskUsage.ready && Number(DiskUsage.storageBytes) === (2400 + 9000 + 14000 + 700 + 5200) * 1024, 5000)
        const urdu = Number(TestDatabase.rows("SELECT id FROM languages WHERE abr = 'ur'")[0].id)

        for (const locale of ["en", "ar"]) {
            SettingsController.updateLocale(locale)
            const window = createTemporaryObject(windowComponent, testCase)
            tryCompare(window.engine, "startupCalls", 1)
            window.engine.finish(Engine.SyncOperations)
            tryCompare(window.core, "state", "Ready")
            mouseClick(findChild(findChild(window.core, "navigationPane"), "paneItem3"))
            const settings = findChild(window.core, "settingsScreen")
            tryCompare(settings, "loading", false)
            const expander = findChild(settings, "queueExpander")
            if (!expander.expanded)
                mouseClick(findChild(expander, "expanderHeader") || expander)
            save(window, "library_" + locale)

            // Its language box is lower down: brought into view first.
            const flickable = findChild(settings, "settingsContent")
            flickable.contentY = flickable.contentHeight - flickable.height
            const french = toArray(findChild(settings, "languageFlow").children)
                .find(box => box.language !== undefined && box.language.abr === "fr")
            mouseClick(findChild(french, "removeMuslim"))
            tryVerify(() => window.rootNavigator.topDialog !== null && window.rootNavigator.topDialog.opened)
            save(window, "removal_" + locale)
            window.rootNavigator.pop()
            tryCompare(window.rootNavigator, "topDialog", null)

            window.engine.downloadCompleted(urdu, true, 1234)
            tryVerify(() => window.rootNavigator.infoBars.length === 1 && window.rootNavigator.infoBars[0].opened)
            save(window, "ready_" + locale)
            // Its bar and dialogs go with it, before the next language's window.
            window.destroy()
            wait(50)
        }
        SettingsController.updateLocale("en")
        library.clearContents()
        TestFiles.remove("storage")
        DiskUsage.rescan()
    }
}
