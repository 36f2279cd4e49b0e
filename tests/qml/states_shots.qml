// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Pictures of Settings while the content server is away and of the screens
// that cannot read a damaged library, at three window sizes and in English
// and Arabic, saved as /tmp/vexalo-shots/<state>_<width>_<locale>.png; not a
// test of its own:
//   QT_QPA_PLATFORM=offscreen qml_tests -input tests/qml/states_shots.qml
TestCase {
    id: testCase
    name: "StatesShots"
    when: windowShown
    visible: true
    width: 1920
    height: 1080

    Component {
        id: hostComponent
        Item {
            id: host
            property Component page
            property alias loaded: loader.item
            LayoutMirroring.enabled: L10n.isRightToLeft
            LayoutMirroring.childrenInherit: true
            Rectangle {
                anchors.fill: parent
                color: "white"
            }
            Loader {
                id: loader
                anchors.fill: parent
                sourceComponent: host.page
            }
        }
    }
    Component {
        id: offlineSettings
        SettingsScreen {
            engine: FakeEngine {
                offline: true
                runningOperationId: -1
            }
        }
    }
    Component {
        id: section
        SectionScreen {
            heading: L10n.text("Home Page", "الرئيسة")
            shareLink: RouteHelper.buildRoute(SettingsController.locale)
            section: "home-screen"
        }
    }

    function picture(component, name, size, locale) {
        const host = createTemporaryObject(hostComponent, testCase,
                                           { width: size[0], height: size[1], page: component })
        if (host.loaded.loading !== undefined)
            tryCompare(host.loaded, "loading", false)
        wait(200)
        TestFiles.makeFolder("/tmp/vexalo-shots")
        grabImage(host).save("/tmp/vexalo-shots/" + name + "_" + size[0] + "_" + locale + ".png")
        return host
    }

    function test_pictures() {
        TestDatabase.reset(4)
        TestDatabase.insertOperation("fr", "muslim", 1, 0, 0)
        const sizes = [[1024, 600], [1366, 768], [1920, 1080]]
        for (const locale of ["en", "ar"]) {
            SettingsController.updateLocale(locale)
            for (const size of sizes) {
                const settings = picture(offlineSettings, "settings_offline", size, locale)
                verify(findChild(settings, "activityStatus").text.length > 0)
            }
        }
        verify(TestDatabase.openCorrupted())
        for (const locale of ["en", "ar"]) {
            SettingsController.updateLocale(locale)
            for (const size of sizes) {
                picture(offlineSettings, "settings_unreadable", size, locale)
                picture(section, "section_unreadable", size, locale)
            }
        }
        verify(TestDatabase.reopen())
        SettingsController.updateLocale("en")
    }
}
