// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Pictures of a library address typed in Settings as it is tried (this
// computer's own shared library, an address where nothing answers, words that
// are no address), in English and Arabic; not a test of its own:
//   VEXALO_SHOTS_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1366x768x24" \
//     e2e_tests -input tests/e2e/sharing_shots.qml
TestCase {
    id: testCase
    name: "SharingShots"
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

    function typeAddress(field, text) {
        field.forceActiveFocus()
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        verify(TestKeyboard.type(text))
        keyClick(Qt.Key_Return)
    }

    function test_typed_addresses() {
        const app = createTemporaryObject(appComponent, testCase)
        app.requestActivate()
        app.width = 1366
        app.height = 768
        const core = findChild(app.contentItem, "coreScreen")
        tryVerify(() => Navigators.rootNavigator && Navigators.rootNavigator.topDialog !== null, 30000)
        const welcome = Navigators.rootNavigator.topDialog
        tryCompare(welcome, "opened", true)
        mouseClick(toArray(findChild(welcome.footer, "dialogButtons").children)
                   .find(b => b.visible && b.text === "Lite Version"))
        tryCompare(core, "state", "Ready")
        const settings = findChild(core, "settingsScreen")
        tryCompare(settings, "loading", false)
        const share = findChild(settings, "shareSwitch")
        share.forceActiveFocus()
        wait(100)
        mouseClick(share)
        tryVerify(() => LocalSharing.sharing, 5000, "sharing: " + LocalSharing.sharingError)
        const field = findChild(settings, "libraryAddressField")
        for (const locale of ["en", "ar"]) {
            SettingsController.updateLocale(locale)
            LocalSharing.useLibrary("")
            typeAddress(field, "hello world")
            wait(300)
            EndToEnd.shoot(app, "address_malformed_" + locale)
            typeAddress(field, "10.9.9.9")
            wait(300)
            EndToEnd.shoot(app, "address_checking_" + locale)
            tryVerify(() => findChild(settings, "typedAddressError").visible, 20000)
            wait(300)
            EndToEnd.shoot(app, "address_nothing_" + locale)
            typeAddress(field, "127.0.0.1:8471")
            tryVerify(() => findChild(settings, "typedAddressNote").text.indexOf("127.0.0.1") < 0, 20000)
            wait(300)
            EndToEnd.shoot(app, "address_found_" + locale)
        }
        LocalSharing.useLibrary("")
        LocalSharing.setSharing(false)
        SettingsController.updateLocale("en")
    }
}
