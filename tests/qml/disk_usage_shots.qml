import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Pictures of Settings with the disk-use figures of a small library (French
// for both audiences with a shared content, Urdu for Muslims), measured by
// the real DiskUsage bridge, in English and Arabic, saved as
// /tmp/vexalo-shots/disk_usage_<locale>.png; not a test of its own:
//   QT_QPA_PLATFORM=offscreen qml_tests -input tests/qml/disk_usage_shots.qml
TestCase {
    id: testCase
    name: "DiskUsageShots"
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
            property alias screen: screen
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
            SettingsScreen {
                id: screen
                anchors.fill: parent
                engine: engine
            }
        }
    }

    function test_pictures() {
        const kib = (path, count) => verify(TestFiles.writeBytes(path, "x".repeat(1024), count), path)
        TestDatabase.reset(4)
        TestDatabase.insertOperation("fr", "muslim", 0, 0, 1)
        TestDatabase.insertOperation("fr", "non-muslim", 0, 0, 1)
        TestDatabase.insertOperation("ur", "muslim", 1, 0, 0)
        library.clearContents()
        TestFiles.remove("storage")
        TestDatabase.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234)"
                             + " INSERT INTO contents (id, language_id) SELECT 1000 + i, 3 FROM n")
        TestDatabase.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 87)"
                             + " INSERT INTO contents (id, language_id) SELECT 5000 + i, 3 FROM n")
        TestDatabase.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12)"
                             + " INSERT INTO contents (id, language_id) SELECT 7000 + i, 4 FROM n")
        TestDatabase.execute("INSERT INTO content_categories (subject_category_id, content_id)"
                             + " SELECT CASE WHEN id BETWEEN 5001 AND 5087 THEN 2 ELSE 1 END, id FROM contents")
        // Ten French contents are shared by both audiences.
        TestDatabase.execute("INSERT INTO content_categories (subject_category_id, content_id)"
                             + " SELECT 2, id FROM contents WHERE id BETWEEN 1001 AND 1010")
        kib("storage/contents/1001/book.pdf", 2400)
        kib("storage/contents/1500/lecture.mp3", 9000)
        kib("storage/contents/5001/talk.mp4", 14000)
        kib("storage/contents/7001/book.pdf", 700)
        DiskUsage.rescan()
        tryVerify(() => DiskUsage.ready && Number(DiskUsage.storageBytes) === (2400 + 9000 + 14000 + 700) * 1024, 5000)

        for (const locale of ["en", "ar"]) {
            SettingsController.updateLocale(locale)
            const window = createTemporaryObject(windowComponent, testCase)
            tryCompare(window.screen, "loading", false)
            wait(100)
            const picture = grabImage(window)
            TestFiles.makeFolder("/tmp/vexalo-shots")
            picture.save("/tmp/vexalo-shots/disk_usage_" + locale + ".png")
        }
        SettingsController.updateLocale("en")
        library.clearContents()
        TestFiles.remove("storage")
        DiskUsage.rescan()
    }
}
