import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo

TestCase {
    id: testCase
    name: "Dialogs"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    Component {
        id: rootComponent
        RootNavigator {
            anchors.fill: parent
        }
    }

    property RootNavigator rootNavigator: null

    function toArray(list) {
        const array = []
        for (let i = 0; i < list.length; ++i)
            array.push(list[i])
        return array
    }

    function init() {
        failOnWarning(/.?/)
        SettingsController.updateLocale("en")
        rootNavigator = createTemporaryObject(rootComponent, testCase)
        verify(rootNavigator)
        compare(Navigators.rootNavigator, rootNavigator)
    }

    function cleanupTestCase() {
        SettingsController.updateLocale("en")
    }

    function visibleButtons(dialog) {
        return toArray(findChild(dialog.footer, "dialogButtons").children)
            .filter(b => b.visible && b.text !== undefined)
            .sort((a, b) => dialog.mirrored ? b.x - a.x : a.x - b.x)
    }

    function test_buttons_data() {
        return [
            { tag: "no actions", locale: "en", actions: undefined, texts: ["Cancel"] },
            { tag: "empty actions", locale: "en", actions: [], texts: ["Cancel"] },
            { tag: "one action", locale: "en", actions: [{ text: "Download" }], texts: ["Cancel", "Download"] },
            { tag: "two actions", locale: "en", actions: [{ text: "Open" }, { text: "Save", filled: false }],
              texts: ["Cancel", "Open", "Save"] },
            { tag: "arabic", locale: "ar", actions: [{ text: "التحميل" }], texts: ["إلغاء", "التحميل"] },
        ]
    }

    function test_buttons(data) {
        SettingsController.updateLocale(data.locale)
        const actions = data.actions === undefined ? undefined
                      : data.actions.map(a => Object.assign({ onClicked: () => {} }, a))
        const dialog = Navigators.showContentDialog("Download this?", actions)
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "Download this?")
        compare(dialog.header.horizontalAlignment, Text.AlignHCenter)
        verify(dialog.modal)
        compare(dialog.width, testCase.width * 0.3)
        compare(visibleButtons(dialog).map(b => b.text), data.texts)
        const cancel = visibleButtons(dialog)[0]
        compare(cancel.objectName, "cancelButton")
        verify(Qt.colorEqual(cancel.background.color, "#E81123"), "filled red")
    }

    function test_cancel_closes_with_its_result() {
        let pressed = 0
        const dialog = Navigators.showContentDialog("Download this?", [{ text: "Download", onClicked: () => ++pressed }])
        tryCompare(dialog, "opened", true)
        const closedSpy = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "closed" })
        mouseClick(visibleButtons(dialog)[0])
        closedSpy.wait()
        compare(dialog.returnValue, "User canceled dialog")
        compare(pressed, 0)
        compare(rootNavigator.topDialog, null)
    }

    function test_an_action_runs_its_handler_and_closes_the_dialog_itself() {
        let pressed = 0
        const dialog = Navigators.showContentDialog("Download this?", [{
            text: "Download",
            onClicked: () => {
                ++pressed
                // Until the handler closes it, the dialog stays.
                compare(rootNavigator.topDialog, dialog)
                Navigators.rootNavigator.pop()
            }
        }])
        tryCompare(dialog, "opened", true)
        mouseClick(visibleButtons(dialog)[1])
        compare(pressed, 1)
        compare(rootNavigator.topDialog, null)
        tryCompare(dialog, "visible", false)
    }

    function test_an_action_that_does_not_close_leaves_the_dialog_open() {
        const dialog = Navigators.showContentDialog("Download this?", [{ text: "Download", onClicked: () => {} }])
        tryCompare(dialog, "opened", true)
        mouseClick(visibleButtons(dialog)[1])
        wait(50)
        verify(dialog.visible)
        compare(rootNavigator.topDialog, dialog)
    }

    function test_pop_closes_the_topmost_dialog_only() {
        const first = Navigators.showContentDialog("first")
        const second = Navigators.showContentDialog("second")
        compare(rootNavigator.dialogs.length, 2)
        rootNavigator.pop()
        tryCompare(second, "visible", false)
        verify(first.visible)
        compare(rootNavigator.topDialog, first)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_info_bar_shows_and_goes_away_by_itself() {
        const bar = rootNavigator.displayInfoBar("Synchronizer", "Français - Muslim Content | Activity added successfully!",
                                                 InfoBar.Success)
        verify(bar)
        tryCompare(bar, "opened", true)
        compare(findChild(bar.contentItem, "infoBarTitle").text, "Synchronizer")
        compare(findChild(bar.contentItem, "infoBarMessage").text, "Français - Muslim Content | Activity added successfully!")
        // No close button: the bar holds only its glyph and its two texts.
        compare(toArray(bar.contentItem.children).filter(c => c instanceof AbstractButton).length, 0)
        verify(!bar.modal)
        // Shorten the wait rather than sit through it.
        bar.duration = 100
        // Once closed, the bar is gone.
        tryVerify(() => rootNavigator.infoBars.length === 0, 6000)
    }
}
