// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Pictures of Settings while a long download runs (live progress with the
// file's total), in English and Arabic; not a test of its own. Give the
// server a synthetic corpus with large files so that the download lasts:
//   VEXALO_SHOTS_DIR=/tmp/shots VEXALO_E2E_LANGUAGE=en \
//   VEXALO_E2E_SERVER_ARGS="--synthetic-languages 1 --synthetic-contents 100 --synthetic-attachment-bytes 50000000" \
//     xvfb-run -a -s "-screen 0 1280x800x24" e2e_tests -input tests/e2e/settings_shots.qml
TestCase {
    id: testCase
    name: "SettingsShots"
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

    function test_settings_while_downloading() {
        const app = createTemporaryObject(appComponent, testCase)
        const core = findChild(app.contentItem, "coreScreen")
        tryVerify(() => Navigators.rootNavigator && Navigators.rootNavigator.topDialog !== null, 30000)
        const welcome = Navigators.rootNavigator.topDialog
        tryCompare(welcome, "opened", true)
        mouseClick(toArray(findChild(welcome.footer, "dialogButtons").children)
                   .find(b => b.visible && b.text === "Lite Version"))
        tryCompare(core, "state", "Ready")
        const settings = findChild(core, "settingsScreen")
        tryCompare(settings, "loading", false)
        const flow = findChild(settings, "languageFlow")
        const box = toArray(flow.children).find(b => b.language !== undefined && b.language.abr === EndToEnd.language)
        verify(box, "a box for " + EndToEnd.language)
        mouseClick(findChild(box, "muslimLine"))
        tryVerify(() => Navigators.rootNavigator.topDialog !== null)
        const confirmation = Navigators.rootNavigator.topDialog
        tryCompare(confirmation, "opened", true)
        mouseClick(findChild(confirmation.footer, "actionButton"))
        // The pass starts at once; the screen follows it without a refresh.
        tryVerify(() => Number(Engine.fileTotal) > 0 && Number(Engine.fileReceived) > 0, 30000, "a file downloads")
        wait(300)
        EndToEnd.shoot(app, "settings_running_en")
        SettingsController.updateLocale("ar")
        wait(300)
        EndToEnd.shoot(app, "settings_running_ar")
        SettingsController.updateLocale("en")
    }
}
