// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Pictures of Settings with the disk-space message (the engine's report is
// injected), in English and Arabic, saved as
// /tmp/vexalo-shots/disk_space_<locale>.png; not a test of its own:
//   QT_QPA_PLATFORM=offscreen qml_tests -input tests/qml/disk_space_shots.qml
TestCase {
    id: testCase
    name: "DiskSpaceShots"
    when: windowShown
    visible: true
    width: 1100
    height: 700

    Component {
        id: windowComponent
        Item {
            property alias screen: screen
            property alias engine: engine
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
        TestDatabase.reset(4)
        const running = TestDatabase.insertOperation("fr", "muslim", 1, 0, 0)
        for (const locale of ["en", "ar"]) {
            SettingsController.updateLocale(locale)
            const window = createTemporaryObject(windowComponent, testCase)
            tryCompare(window.screen, "loading", false)
            window.engine.spaceNeeded = 3.2 * 1024 * 1024 * 1024
            window.engine.spaceFree = 870 * 1024 * 1024
            window.engine.progressChanged()
            wait(100)
            const picture = grabImage(window)
            TestFiles.makeFolder("/tmp/vexalo-shots")
            picture.save("/tmp/vexalo-shots/disk_space_" + locale + ".png")
            verify(findChild(window.screen, "diskSpaceNote").visible)
        }
        SettingsController.updateLocale("en")
    }
}
