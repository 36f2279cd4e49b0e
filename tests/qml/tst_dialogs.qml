// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest
import "bidi.js" as Bidi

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
    // What the last dialog was closed with, noted before it goes.
    property var lastResult

    function toArray(list) {
        const array = []
        for (let i = 0; i < list.length; ++i)
            array.push(list[i])
        return array
    }

    function init() {
        failOnWarning(/.?/)
        SettingsController.updateLocale("en")
        lastResult = undefined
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

    // Escape answers as Cancel does, whichever control of the dialog has the
    // keyboard; a dialog that has no Cancel gives its own answer.
    function test_escape_data() {
        return [
            { tag: "confirmation", locale: "en", welcome: false },
            { tag: "confirmation arabic", locale: "ar", welcome: false },
            { tag: "welcome chooses one by one", locale: "en", welcome: true },
        ]
    }
    function test_escape(data) {
        SettingsController.updateLocale(data.locale)
        let pressed = 0
        let lite = 0
        const dialog = data.welcome
                ? rootNavigator.showDialog(welcomeComponent, {})
                : Navigators.showContentDialog("Download this?", [{ text: "Download", onClicked: () => ++pressed }])
        if (data.welcome)
            dialog.liteVersionClicked.connect(() => { ++lite; rootNavigator.pop() })
        tryCompare(dialog, "opened", true)
        dialog.closed.connect(() => testCase.lastResult = dialog.returnValue)
        // With the keyboard on the dialog's last button, as after a Tab.
        const buttons = visibleButtons(dialog)
        buttons[buttons.length - 1].forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Escape)
        tryCompare(rootNavigator, "topDialog", null)
        compare(pressed, 0)
        if (data.welcome)
            compare(lite, 1)
        else
            tryCompare(testCase, "lastResult", "User canceled dialog")
    }

    Component {
        id: welcomeComponent
        WelcomeDialog {}
    }

    Component {
        id: fakeDiskUsageComponent
        QtObject {
            property bool ready: true
            property var freeBytes: -1
        }
    }

    // The welcome dialog weighs the full download against the free space;
    // its buttons keep their meaning whatever it says.
    function test_welcome_says_how_much_space_is_free_data() {
        const gib = 1024 * 1024 * 1024
        return [
            { tag: "far too little", locale: "en", ready: true, free: 50 * gib,
              text: "This computer has 50.0 GB free, less than the Full Version needs. Choose languages one by one with the Lite Version.",
              warning: true },
            { tag: "far too little, arabic", locale: "ar", ready: true, free: 50 * gib,
              text: "المساحة المتاحة على هذا الجهاز 50.0 ج.بايت، وهي أقل مما تحتاجه النسخة الكاملة. اختر اللغات واحدة واحدة بالنسخة المخففة.",
              warning: true },
            { tag: "room enough", locale: "en", ready: true, free: 2048 * gib,
              text: "This computer has 2.0 TB free.", warning: false },
            { tag: "not measured yet", locale: "en", ready: false, free: 50 * gib, text: null },
            { tag: "free space unknown", locale: "en", ready: true, free: -1, text: null },
        ]
    }
    function test_welcome_says_how_much_space_is_free(data) {
        SettingsController.updateLocale(data.locale)
        const usage = createTemporaryObject(fakeDiskUsageComponent, testCase, { ready: data.ready, freeBytes: data.free })
        const dialog = rootNavigator.showDialog(welcomeComponent, { diskUsage: usage })
        tryCompare(dialog, "opened", true)
        const note = findChild(dialog.contentItem, "freeSpaceNote")
        verify(note)
        compare(note.visible, data.text !== null)
        if (data.text !== null) {
            compare(Bidi.readable(note.text), data.text)
            compare(Bidi.readable(note.Accessible.name), data.text)
            compare(Qt.colorEqual(note.color, "#C42B1C"), data.warning)
        }
        compare(visibleButtons(dialog).map(b => b.text).length, 2)
        rootNavigator.pop()
    }

    // Only the topmost of two dialogs answers Escape.
    function test_escape_closes_the_topmost_dialog_only() {
        const first = Navigators.showContentDialog("first")
        const second = Navigators.showContentDialog("second")
        tryCompare(second, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(rootNavigator, "topDialog", first)
        verify(first.visible)
        keyClick(Qt.Key_Escape)
        tryCompare(rootNavigator, "topDialog", null)
    }

    // What destroys is red and Cancel is not; the keyboard starts on Cancel,
    // so Enter pressed at once destroys nothing. Elsewhere Cancel stays red.
    function test_destructive_action_is_red_and_cancel_has_the_keyboard() {
        let removed = 0
        const dialog = Navigators.showContentDialog("Remove French for Muslims?", [{
            text: "Remove", destructive: true, onClicked: () => { ++removed; rootNavigator.pop() }
        }])
        tryCompare(dialog, "opened", true)
        const buttons = visibleButtons(dialog)
        compare(buttons.map(b => b.text), ["Cancel", "Remove"])
        verify(Qt.colorEqual(buttons[1].background.color, "#E81123"), "the destructive action is red")
        verify(!Qt.colorEqual(buttons[0].background.color, "#E81123"), "Cancel is not red")
        tryVerify(() => buttons[0].activeFocus, 2000, "Cancel has the keyboard")
        dialog.closed.connect(() => testCase.lastResult = dialog.returnValue)
        keyClick(Qt.Key_Return)
        tryCompare(rootNavigator, "topDialog", null)
        compare(removed, 0)
        tryCompare(testCase, "lastResult", "User canceled dialog")
    }

    function test_info_bar_shows_and_goes_away_by_itself() {
        const bar = rootNavigator.displayInfoBar("Synchronizer", "Français - Muslim Content | Activity added successfully!",
                                                 InfoBar.Success)
        verify(bar)
        tryCompare(bar, "opened", true)
        compare(findChild(bar.contentItem, "infoBarTitle").text, "Synchronizer")
        compare(findChild(bar.contentItem, "infoBarMessage").text, "Français - Muslim Content | Activity added successfully!")
        // No close button: the bar holds only its glyph and its two texts.
        compare(toArray(bar.contentItem.children).filter(c => c instanceof AbstractButton && c.visible).length, 0)
        verify(!bar.modal)
        // Shorten the wait rather than sit through it.
        bar.duration = 100
        // Once closed, the bar is gone.
        tryVerify(() => rootNavigator.infoBars.length === 0, 6000)
    }

    Component {
        id: pageControlComponent
        Button {
            text: "page control"
        }
    }

    // A screen reader is told of every notice, its message as its name.
    function test_a_notice_is_an_alert_named_by_its_message_data() {
        return [
            { tag: "with a message", title: "Synchronizer", message: "Français - Muslim Content | Activity added successfully!",
              name: "Français - Muslim Content | Activity added successfully!" },
            { tag: "title only", title: "File downloaded Successfully", message: "", name: "File downloaded Successfully" },
            { tag: "arabic", title: "", message: "الفرنسية (المسلمون) جاهزة للقراءة: 3 محتوى",
              name: "الفرنسية (المسلمون) جاهزة للقراءة: 3 محتوى" },
        ]
    }
    function test_a_notice_is_an_alert_named_by_its_message(data) {
        const bar = rootNavigator.displayInfoBar(data.title, data.message, InfoBar.Success)
        tryCompare(bar, "opened", true)
        const alertMessage = 0x08
        const alerts = TestAccessibility.tree(bar.contentItem).filter(node => node.role === alertMessage)
        compare(alerts.length, 1)
        compare(alerts[0].name, data.name)
        verify(alerts[0].description.indexOf(data.message) >= 0)
        verify(alerts[0].description.indexOf(data.title) >= 0)
    }

    // A notice that offers an action waits for it: it does not go by itself,
    // F6 takes the keyboard to its action, Tab to its close button, and
    // closing it gives the keyboard back to the page.
    function test_a_notice_with_an_action_stays_until_used_or_dismissed() {
        const pageControl = createTemporaryObject(pageControlComponent, testCase)
        pageControl.forceActiveFocus()
        let opened = 0
        const bar = rootNavigator.displayInfoBar("", "French (Muslims) is ready: 3 contents", InfoBar.Success)
        bar.actionText = "Open"
        bar.actionTriggered.connect(() => ++opened)
        bar.duration = 50
        tryCompare(bar, "opened", true)
        wait(400)
        verify(bar.visible, "still shown after its time")
        verify(pageControl.activeFocus, "the page keeps the keyboard while the bar shows")

        keyClick(Qt.Key_F6)
        compare(testCase.Window.window.activeFocusItem.objectName, "infoBarAction")
        keyClick(Qt.Key_Tab)
        const close = testCase.Window.window.activeFocusItem
        compare(close.objectName, "infoBarClose")
        compare(close.Accessible.name, "Close the notice")
        keyClick(Qt.Key_Space)
        tryCompare(rootNavigator.infoBars, "length", 0)
        compare(opened, 0)
        verify(pageControl.activeFocus, "the keyboard is back on the page")
    }

    // "Open" shows another page: the control the keyboard came from is out
    // of sight, so the keyboard starts again at the window's first control
    // instead of staying where Tab reaches nothing that shows.
    function test_an_action_that_hides_the_page_leaves_the_keyboard_in_sight() {
        const firstControl = createTemporaryObject(pageControlComponent, testCase, { text: "first" })
        const pageControl = createTemporaryObject(pageControlComponent, testCase, { y: 100 })
        pageControl.forceActiveFocus()
        const bar = rootNavigator.displayInfoBar("", "French (Muslims) is ready: 3 contents", InfoBar.Success)
        bar.actionText = "Open"
        bar.actionTriggered.connect(() => { pageControl.visible = false })
        tryCompare(bar, "opened", true)
        keyClick(Qt.Key_F6)
        compare(testCase.Window.window.activeFocusItem.objectName, "infoBarAction")
        keyClick(Qt.Key_Return)
        tryCompare(rootNavigator.infoBars, "length", 0)
        const focused = testCase.Window.window.activeFocusItem
        verify(focused && focused.visible, "the keyboard is on a control in sight: " + focused)
        compare(focused, firstControl)
    }

    // Several notices at once stand one above the other, three at most; the
    // others wait out of sight and come as places free up.
    function test_notices_stack_and_wait_for_a_place() {
        const bars = []
        for (let i = 0; i < 5; ++i) {
            const bar = rootNavigator.displayInfoBar("", "Language " + i + " is ready", InfoBar.Success)
            bar.actionText = "Open"
            bars.push(bar)
        }
        tryVerify(() => bars.every(bar => bar.opened))
        const onScreen = bar => bar.opacity > 0 && bar.y >= 0 && bar.y + bar.height <= testCase.height
        const overlap = (a, b) => a.y < b.y + b.height && b.y < a.y + a.height
        const check = expectedShown => {
            const shown = bars.filter(bar => rootNavigator.infoBars.indexOf(bar) >= 0 && onScreen(bar))
            compare(shown.map(bar => bar.message), expectedShown.map(i => "Language " + i + " is ready"))
            for (let a = 0; a < shown.length; ++a)
                for (let b = a + 1; b < shown.length; ++b)
                    verify(!overlap(shown[a], shown[b]), shown[a].message + " over " + shown[b].message)
            // The waiting ones are silent.
            for (const bar of bars.filter(bar => rootNavigator.infoBars.indexOf(bar) >= 0 && !onScreen(bar)))
                verify(bar.contentItem.Accessible.ignored, bar.message + " is silent while it waits")
        }
        // The newest lowest, the older ones above it.
        tryVerify(() => bars[0].y + bars[0].height <= bars[1].y && bars[1].y + bars[1].height <= bars[2].y, 2000, "stacked")
        check([0, 1, 2])
        bars[1].close()
        tryVerify(() => onScreen(bars[3]), 2000, "the fourth comes")
        check([0, 2, 3])
    }
}
