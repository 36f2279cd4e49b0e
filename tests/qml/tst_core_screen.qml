// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Vexalo
import VexaloTest
import "bidi.js" as Bidi

TestCase {
    id: testCase
    name: "CoreScreen"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    // The window as the program has it: the core screen under the root
    // navigator, mirrored in Arabic, with an engine the test drives.
    Component {
        id: windowComponent
        Item {
            property alias core: core
            property alias engine: engine
            property alias rootNavigator: rootNavigator
            property alias notifier: notifier
            anchors.fill: parent
            LayoutMirroring.enabled: L10n.isRightToLeft
            LayoutMirroring.childrenInherit: true

            FakeEngine {
                id: engine
            }
            CoreScreen {
                id: core
                anchors.fill: parent
                engine: engine
                notifier: notifier
            }
            // The desktop's notifications, as the core screen asked for them.
            QtObject {
                id: notifier
                property var shown: []
                function show(title, body) {
                    shown = shown.concat([body])
                }
            }
            RootNavigator {
                id: rootNavigator
                anchors.fill: parent
            }
        }
    }

    Component {
        id: pushedPage
        Item {
            objectName: "pushedPage"
        }
    }

    function init() {
        failOnWarning(/.?/)
        SettingsController.updateLocale("en")
        SettingsController.paneCollapsed = false
        TestDatabase.reset(3)
    }

    function cleanupTestCase() {
        SettingsController.updateLocale("en")
    }

    // A window whose startup has been asked for and is running.
    function startWindow() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        tryCompare(window.engine, "startupCalls", 1)
        compare(window.core.state, "Starting")
        verify(findChild(window.core, "splash").visible)
        return window
    }

    function readyWindow() {
        const window = startWindow()
        window.engine.finish(Engine.SyncOperations)
        tryCompare(window.core, "state", "Ready")
        const frame = findChild(window.core, "navigationFrame")
        verify(frame)
        return window
    }

    function paneItem(window, index) {
        const pane = findChild(window.core, "navigationPane")
        const item = findChild(pane, "paneItem" + index)
        verify(item, "pane item " + index)
        return item
    }

    function toArray(list) {
        const array = []
        for (let i = 0; i < list.length; ++i)
            array.push(list[i])
        return array
    }

    function buttonTexts(dialog) {
        const texts = []
        const row = findChild(dialog.footer, "dialogButtons")
        const buttons = toArray(row.children).filter(b => b.visible && b.text !== undefined)
                                             .sort((a, b) => a.x - b.x)
        for (const button of buttons)
            texts.push(button.text)
        return texts
    }

    // An older library's texts being folded for the search: the splash says
    // how far it is, in the UI's language, to a screen reader too, and says
    // nothing once it is done or when there was nothing to do.
    function test_splash_shows_the_search_preparation_data() {
        return [
            { tag: "nothing to do", locale: "en", done: 0, total: 0, shown: false, text: "" },
            { tag: "under way", locale: "en", done: 450, total: 1000, shown: true,
              text: "Preparing the search: 45%" },
            { tag: "under way in Arabic", locale: "ar", done: 1, total: 3, shown: true,
              text: "تجهيز البحث: 33%" },
            { tag: "done", locale: "en", done: 1000, total: 1000, shown: false, text: "" },
        ]
    }

    function test_splash_shows_the_search_preparation(data) {
        SettingsController.updateLocale(data.locale)
        const window = startWindow()
        window.engine.searchIndexTotal = data.total
        window.engine.searchIndexDone = data.done
        const preparation = findChild(window.core, "searchPreparation")
        verify(preparation)
        compare(preparation.visible, data.shown)
        if (!data.shown)
            return
        const label = findChild(preparation, "searchPreparationText")
        compare(Bidi.readable(label.text), data.text)
        // The bar is heard with the same words.
        const progressBar = 0x30
        const bars = TestAccessibility.tree(preparation).filter(n => n.role === progressBar)
        compare(bars.length, 1)
        compare(Bidi.readable(bars[0].name), data.text)
    }

    function test_startup_outcomes_data() {
        return [
            { tag: "operations queued", state: Engine.SyncOperations, screen: "Ready",
              splash: false, dialogTitle: "", page: 0 },
            { tag: "first start", state: Engine.NoSyncOperations, screen: "Welcome",
              splash: true, dialogTitle: "Welcome!", page: 3 },
            { tag: "failed", state: Engine.Error, screen: "Failed",
              splash: true, dialogTitle: "An error has occured", page: 0 },
        ]
    }

    function test_startup_outcomes(data) {
        const window = startWindow()
        compare(window.engine.scheduleCalls, 0, "the loop waits for the startup")
        verify(!window.core.initialised)

        window.engine.finish(data.state)

        compare(window.core.state, data.screen)
        compare(findChild(window.core, "splash").visible, data.splash)
        compare(findChild(window.core, "navigationFrame") !== null, !data.splash)
        compare(window.core._currentPage, data.page)
        compare(Navigators.currentNavigator, Navigators.navigators[data.page])
        const dialog = window.rootNavigator.topDialog
        if (data.dialogTitle === "") {
            compare(dialog, null)
        } else {
            verify(dialog)
            tryCompare(dialog, "opened", true)
            compare(dialog.title, data.dialogTitle)
        }
        // The loop starts whatever the outcome.
        compare(window.engine.scheduleCalls, 1)
        verify(window.core.initialised)
    }

    function test_offline_note_follows_the_engine() {
        const window = readyWindow()
        const note = findChild(window.core, "offlineNote")
        verify(!note.visible)
        window.engine.offline = true
        verify(note.visible)
        compare(findChild(note, "offlineText").text, "Offline: showing downloaded content")
        compare(note.Accessible.name, "Offline: showing downloaded content")
        SettingsController.updateLocale("ar")
        compare(findChild(note, "offlineText").text, "غير متصل: يُعرض المحتوى المنزَّل")
        SettingsController.updateLocale("en")
        // A later pass reached the server.
        window.engine.offline = false
        verify(!note.visible)
    }

    function test_a_start_with_operations_opens_on_the_home_page() {
        const window = readyWindow()
        const heading = findChild(window.core, "sectionHeading")
        verify(heading)
        compare(heading.text, "Tamrel")
        verify(paneItem(window, 0).selected)
    }

    function test_failed_startup_keeps_the_splash_after_cancel_data() {
        return [
            { tag: "reported", fail: (engine) => engine.finish(Engine.Error) },
            { tag: "an out of range state", fail: (engine) => engine.finish(7) },
            // The startup ends without a report at all.
            { tag: "no report", fail: (engine) => { engine.starting = false } },
        ]
    }

    function test_failed_startup_keeps_the_splash_after_cancel(data) {
        const window = startWindow()
        data.fail(window.engine)
        tryVerify(() => window.rootNavigator.topDialog !== null)
        const dialog = window.rootNavigator.topDialog
        tryCompare(dialog, "opened", true)
        compare(dialog.title, "An error has occured")
        compare(buttonTexts(dialog), ["Cancel"])
        compare(window.engine.scheduleCalls, 1)

        mouseClick(findChild(dialog.footer, "cancelButton"))
        tryCompare(dialog, "visible", false)
        compare(window.rootNavigator.topDialog, null)
        compare(window.core.state, "Failed")
        verify(findChild(window.core, "splash").visible)
        compare(findChild(window.core, "navigationFrame"), null)
    }

    function test_an_engine_that_raises_shows_the_error_dialog() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        // The startup is asked for once the window is complete, so there is
        // time to make it raise.
        window.engine.failToStart = true
        tryCompare(window.engine, "startupCalls", 1)
        tryCompare(window.core, "state", "Failed")
        const dialog = window.rootNavigator.topDialog
        verify(dialog)
        compare(dialog.title, "An error has occured")
        verify(findChild(window.core, "splash").visible)
        compare(window.engine.scheduleCalls, 1)
        verify(window.core.initialised)
    }

    function test_the_error_text_is_english_in_the_arabic_ui() {
        SettingsController.updateLocale("ar")
        const window = startWindow()
        window.engine.finish(Engine.Error)
        const dialog = window.rootNavigator.topDialog
        compare(dialog.title, "An error has occured")
        compare(buttonTexts(dialog), ["إلغاء"])
    }

    function test_welcome_dialog_texts_data() {
        return [
            { tag: "en", locale: "en", title: "Welcome!", buttons: ["Full Version", "Lite Version"],
              labels: ["Lite Version: ", "Full Version: "],
              descriptions: ["Gives you the control to select and download specific languages Lite Version and specific classifications as needed (recommended)",
                             "Download the full content of the site, which is approximately 900 GB in all languages and classifications"] },
            { tag: "ar", locale: "ar", title: "مرحباً", buttons: ["النسخة الكاملة", "النسخة المخففة"],
              labels: ["النسخة المخففة: ", "النسخة الكاملة: "],
              descriptions: ["و هى من خلالها يمكن اختيار و تنزيل لغات محددة و تصنيفات محددة حسب الحاجة (ينصح بها)",
                             "تنزيل محتوى الموقع كاملا وهو ما يقارب 900 جيجا بايت بجميع اللغات"] },
        ]
    }

    function test_welcome_dialog_texts(data) {
        SettingsController.updateLocale(data.locale)
        const window = startWindow()
        window.engine.finish(Engine.NoSyncOperations)
        const dialog = window.rootNavigator.topDialog
        tryCompare(dialog, "opened", true)
        compare(dialog.title, data.title)
        compare(dialog.width, testCase.width / 2)
        // In reading order: right to left in a mirrored dialog.
        const order = buttonTexts(dialog)
        compare(dialog.mirrored ? order.reverse() : order, data.buttons)
        compare(findChild(dialog.footer, "cancelButton").visible, false)

        const labels = []
        const descriptions = []
        const column = dialog.contentItem.item
        for (const row of toArray(column.children).filter(child => findChild(child, "versionLabel") !== null)) {
            labels.push(findChild(row, "versionLabel").text)
            descriptions.push(findChild(row, "versionDescription").text)
        }
        compare(labels, data.labels)
        compare(descriptions, data.descriptions)
    }

    function clickWelcomeButton(window, text) {
        const dialog = window.rootNavigator.topDialog
        tryCompare(dialog, "opened", true)
        const buttons = toArray(findChild(dialog.footer, "dialogButtons").children)
        const button = buttons.find(b => b.visible && b.text === text)
        verify(button, text)
        mouseClick(button)
        return dialog
    }

    function test_lite_version_opens_settings_with_nothing_queued() {
        const window = startWindow()
        window.engine.finish(Engine.NoSyncOperations)
        compare(window.core._currentPage, 3)
        compare(Navigators.currentNavigator, Navigators.settingsNavigator)

        const dialog = clickWelcomeButton(window, "Lite Version")
        tryCompare(window.core, "state", "Ready")
        tryCompare(dialog, "visible", false)
        verify(!findChild(window.core, "splash").visible)
        verify(paneItem(window, 3).selected)
        compare(TestDatabase.rows("SELECT COUNT(*) AS n FROM sync_operations")[0].n, 0)
        const settings = findChild(window.core, "settingsContent")
        verify(settings)
        tryCompare(findChild(window.core, "noActivities"), "visible", true)
        compare(window.engine.scheduleCalls, 1)
    }

    function test_full_version_queues_both_audiences_of_every_language_data() {
        return [
            { tag: "one language", languages: 1 },
            { tag: "three languages", languages: 3 },
            { tag: "five languages", languages: 5 },
        ]
    }

    function test_full_version_queues_both_audiences_of_every_language(data) {
        TestDatabase.reset(data.languages)
        const window = startWindow()
        window.engine.finish(Engine.NoSyncOperations)
        clickWelcomeButton(window, "Full Version")
        tryCompare(window.core, "state", "Ready")

        const queued = TestDatabase.rows(
            "SELECT languages.abr, sync_operations.type FROM sync_operations"
            + " JOIN languages ON languages.id = sync_operations.language_id"
            + " WHERE is_completed = 0 AND is_running = 0 ORDER BY sync_operations.id")
        compare(queued.length, 2 * data.languages)
        for (let i = 0; i < data.languages; ++i) {
            compare(queued[2 * i].type, "muslim")
            compare(queued[2 * i + 1].type, "non-muslim")
            compare(queued[2 * i].abr, queued[2 * i + 1].abr)
        }
        // The loop is asked to look again at once; no second startup.
        compare(window.engine.scheduleCalls, 2)
        compare(window.engine.startupCalls, 1)
        // They were queued before the Settings page made its first read.
        verify(paneItem(window, 3).selected)
        const settings = findChild(window.core, "settingsScreen")
        verify(settings)
        compare(settings.queuedOperations.length, 2 * data.languages)
        tryCompare(findChild(settings, "queueExpander"), "visible", true)
    }

    function test_full_version_does_nothing_before_the_loop_is_started() {
        const window = startWindow()
        // Press "Full Version" from inside the step that starts the loop,
        // that is before the screen counts as initialised.
        window.engine.whenScheduled = () => window.core.chooseFullVersion()
        window.engine.finish(Engine.NoSyncOperations)
        compare(window.core.state, "Welcome")
        verify(window.rootNavigator.topDialog !== null)
        compare(TestDatabase.rows("SELECT COUNT(*) AS n FROM sync_operations")[0].n, 0)
    }

    Component {
        id: otherWindowComponent
        Window {
            width: 200
            height: 100
            visible: true
        }
    }

    // A finished download is announced in the window with a way to its
    // listing, and on the desktop while another window is in front.
    function test_a_finished_download_says_its_language_is_ready_data() {
        return [
            { tag: "English", locale: "en", message: "French (Muslims) is ready: 1,234 contents", open: "Open",
              learn: true },
            { tag: "Arabic", locale: "ar", message: "الفرنسية (غير المسلمين) جاهزة للقراءة: 1,234 محتوى", open: "فتح",
              learn: false },
        ]
    }
    function test_a_finished_download_says_its_language_is_ready(data) {
        SettingsController.updateLocale(data.locale)
        TestDatabase.execute("UPDATE languages SET muslim = 1, non_muslim = 1 WHERE abr = 'fr'")
        const french = Number(TestDatabase.rows("SELECT id FROM languages WHERE abr = 'fr'")[0].id)
        const window = readyWindow()
        tryVerify(() => window.core.Window.active, 5000, "the program's window is in front")

        window.engine.downloadCompleted(french, data.learn, 1234)
        const bars = window.rootNavigator.infoBars
        compare(bars.length, 1)
        const bar = bars[0]
        compare(Bidi.readable(bar.message), data.message)
        compare(window.notifier.shown, [], "no desktop notification while the window is in front")
        const open = findChild(bar.contentItem, "infoBarAction")
        verify(open.visible)
        compare(open.text, data.open)
        waitForRendering(bar.contentItem)
        mouseClick(open)

        const index = data.learn ? 2 : 1
        compare(window.core._currentPage, index)
        const stack = Navigators.navigators[index].navigator
        tryCompare(stack, "depth", 2)
        const listing = stack.currentItem
        compare(Number(listing.language.id), french)
        compare(listing.audience, data.learn ? ContentTypes.Muslim : ContentTypes.NonMuslim)

        // Another window in front: the desktop says it too.
        // (A window of its own, not one that belongs to the test's window.)
        const other = otherWindowComponent.createObject(null)
        other.requestActivate()
        tryVerify(() => !window.core.Window.active, 5000, "another window is in front")
        window.engine.downloadCompleted(french, data.learn, 1234)
        other.destroy()
        compare(window.notifier.shown.map(Bidi.readable), [data.message])
        // Back in front.
        window.core.Window.window.requestActivate()
        tryVerify(() => window.core.Window.active, 5000)
    }

    function test_leaving_a_section_pops_its_stack() {
        const window = readyWindow()
        mouseClick(paneItem(window, 1))
        compare(window.core._currentPage, 1)
        compare(Navigators.currentNavigator, Navigators.discoverIslamNavigator)
        const stack = Navigators.discoverIslamNavigator.navigator
        verify(stack)

        Navigators.pushWidget(Navigators.currentNavigator, pushedPage)
        compare(stack.depth, 2)
        compare(stack.currentItem.objectName, "pushedPage")

        mouseClick(paneItem(window, 3))
        compare(Navigators.currentNavigator, Navigators.settingsNavigator)
        compare(stack.depth, 1)
        mouseClick(paneItem(window, 1))
        compare(Navigators.discoverIslamNavigator.navigator, stack, "the section kept its stack")
        compare(stack.depth, 1)
        compare(findChild(stack.currentItem, "sectionHeading").text, "Discover Islam")
    }

    function test_sections_keep_their_pages_while_covered() {
        const window = readyWindow()
        const home = Navigators.homeNavigator.navigator
        Navigators.pushWidget(Navigators.currentNavigator, pushedPage)
        const pushed = home.currentItem
        compare(pushed.objectName, "pushedPage")
        // Covering it with another page of the same stack keeps it alive.
        Navigators.pushWidget(Navigators.currentNavigator, pushedPage)
        compare(home.depth, 3)
        verify(home.get(1) === pushed)
    }

    function test_switching_among_the_pages_pops_nothing() {
        const window = readyWindow()
        mouseClick(paneItem(window, 3))
        const stack = Navigators.learnIslamNavigator.navigator
        Navigators.pushWidget(Navigators.learnIslamNavigator, pushedPage)
        compare(stack.depth, 2)

        for (const index of [5, 4, 3, 5]) {
            mouseClick(paneItem(window, index))
            compare(window.core._currentPage, index)
            compare(Navigators.currentNavigator, Navigators.navigators[index])
            compare(stack.depth, 2, "after selecting " + index)
        }
    }

    function test_pane_items_data() {
        return [
            { tag: "en", locale: "en", labels: ["Home Page", "Discover Islam", "Learn about your religion",
                                                "Settings", "User Manual", "About Us"] },
            { tag: "ar", locale: "ar", labels: ["الرئيسة", "تعرف على الإسلام", "تعلم دينك",
                                                "إعدادات", "دليل المستخدم", "نبذة عنا"] },
        ]
    }

    function test_pane_items(data) {
        const window = readyWindow()
        SettingsController.updateLocale(data.locale)
        const pane = findChild(window.core, "navigationPane")
        const labels = []
        for (let i = 0; i < 6; ++i) {
            const item = paneItem(window, i)
            labels.push(item.text)
            compare(findChild(item, "paneItemLabel").font.pixelSize, AppTheme.current.typography.bodyLarge.pixelSize)
        }
        compare(labels, data.labels)
        // Three main items at the top, three in the footer at the bottom,
        // once the pane is laid out (the logo and the search field first).
        tryVerify(() => paneItem(window, 2).mapToItem(pane, 0, 0).y + 48 < pane.height / 2)
        tryVerify(() => paneItem(window, 3).mapToItem(pane, 0, 0).y > pane.height / 2)
    }

    // The pane's buttons show when Tab has brought the keyboard to them:
    // a button's picture with the keyboard differs from its picture without.
    // (The test's pictures reach the top of the pane; the footer's buttons
    // are of the same kind.)
    function test_the_keyboard_shows_on_the_pane() {
        const window = readyWindow()
        const pane = findChild(window.core, "navigationPane")
        const buttons = [findChild(pane, "paneMenuButton"), paneItem(window, 0), paneItem(window, 1), paneItem(window, 2)]
        for (const button of buttons) {
            window.core.forceActiveFocus()
            waitForRendering(pane)
            const without = grabImage(button)
            button.forceActiveFocus(Qt.TabFocusReason)
            verify(button.visualFocus)
            waitForRendering(pane)
            verify(!without.equals(grabImage(button)), button.objectName + " shows that it has the keyboard")
        }
    }

    function test_the_indicator_follows_the_selection() {
        const window = readyWindow()
        const pane = findChild(window.core, "navigationPane")
        const indicator = findChild(pane, "paneIndicator")
        verify(Qt.colorEqual(indicator.color, "#0A8270"))
        for (const index of [0, 2, 4, 0]) {
            if (window.core._currentPage !== index)
                mouseClick(paneItem(window, index))
            verify(indicator.visible)
            const item = paneItem(window, index)
            const centre = item.mapToItem(pane, 0, item.height / 2).y
            tryVerify(() => Math.abs(indicator.y + indicator.height / 2 - centre) < 1, 2000,
                      "indicator on item " + index)
        }
    }

    function test_display_mode_follows_the_width_data() {
        return [
            { tag: "wide", width: 1280, mode: "open", paneWidth: 320, labels: true, bar: false },
            { tag: "open from 1200", width: 1200, mode: "open", paneWidth: 320, labels: true, bar: false },
            { tag: "compact below 1200", width: 1199, mode: "compact", paneWidth: 56, labels: false, bar: false },
            { tag: "compact at 1024", width: 1024, mode: "compact", paneWidth: 56, labels: false, bar: false },
            { tag: "compact from 641", width: 641, mode: "compact", paneWidth: 56, labels: false, bar: false },
            { tag: "minimal below 641", width: 640, mode: "minimal", paneWidth: 0, labels: false, bar: true },
        ]
    }

    function test_display_mode_follows_the_width(data) {
        const window = readyWindow()
        window.anchors.fill = undefined
        window.width = data.width
        window.height = 800
        const frame = findChild(window.core, "navigationFrame")
        compare(frame.displayMode, data.mode)
        const pane = findChild(window.core, "navigationPane")
        tryVerify(() => (pane.visible ? pane.width : 0) === data.paneWidth, 1000, "pane width")
        compare(findChild(paneItem(window, 0), "paneItemLabel").visible, data.labels)
        compare(findChild(window.core, "minimalBar").visible, data.bar)
        compare(findChild(pane, "paneLogo").visible, data.mode === "open")
    }

    // In a window wide enough for the labels, the pane's first button folds
    // it to its glyphs and unfolds it again, from the keyboard too; the
    // choice is kept for the next start.
    function test_the_pane_folds_on_demand_and_remembers_it_data() {
        return [ { tag: "en", locale: "en" }, { tag: "ar", locale: "ar" } ]
    }
    function test_the_pane_folds_on_demand_and_remembers_it(data) {
        SettingsController.updateLocale(data.locale)
        const window = readyWindow()
        window.anchors.fill = undefined
        window.width = 1366
        window.height = 768
        const frame = findChild(window.core, "navigationFrame")
        const pane = findChild(window.core, "navigationPane")
        compare(frame.displayMode, "open")
        const button = findChild(pane, "paneMenuButton")
        tryVerify(() => button.visible && button.width > 0)
        compare(button.Accessible.name, data.locale === "en" ? "Collapse the navigation pane" : "طي جزء التنقل")
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(frame.displayMode, "compact")
        tryVerify(() => pane.width === 56, 1000, "the pane folded")
        verify(SettingsController.paneCollapsed, "the choice is kept")
        compare(button.Accessible.name, data.locale === "en" ? "Expand the navigation pane" : "توسيع جزء التنقل")
        verify(button.activeFocus, "the button keeps the keyboard")
        keyClick(Qt.Key_Space)
        compare(frame.displayMode, "open")
        tryVerify(() => pane.width === 320, 1000, "the pane unfolded")
        verify(!SettingsController.paneCollapsed)
        // Kept folded, the next window opens folded.
        SettingsController.paneCollapsed = true
        compare(frame.displayMode, "compact")
    }

    function test_minimal_mode_opens_the_pane_over_the_page() {
        const window = readyWindow()
        window.anchors.fill = undefined
        window.width = 600
        window.height = 800
        const frame = findChild(window.core, "navigationFrame")
        const menuButton = findChild(window.core, "minimalMenuButton")
        // The layout settles on the next frame.
        tryVerify(() => menuButton.mapToItem(window, 0, 0).x === 0 && menuButton.width > 0, 1000,
                  "the menu button sits at the start")
        compare(menuButton.Accessible.name, "Menu")
        mouseClick(menuButton)
        const drawer = frame.overlayPane
        tryCompare(drawer, "opened", true)
        const settings = findChild(drawer.contentItem, "paneItem3")
        verify(settings)
        mouseClick(settings)
        compare(window.core._currentPage, 3)
        tryCompare(drawer, "visible", false)
    }

    function test_the_pane_sits_at_the_start_edge_data() {
        return [
            { tag: "en", locale: "en", paneOnRight: false },
            { tag: "ar", locale: "ar", paneOnRight: true },
        ]
    }

    function test_the_pane_sits_at_the_start_edge(data) {
        SettingsController.updateLocale(data.locale)
        const window = readyWindow()
        const pane = findChild(window.core, "navigationPane")
        const body = findChild(window.core, "frameBody")
        const paneX = pane.mapToItem(window, 0, 0).x
        const bodyX = body.mapToItem(window, 0, 0).x
        compare(paneX > bodyX, data.paneOnRight)
        compare(findChild(window.core, "navigationFrame").overlayPane.edge,
                data.paneOnRight ? Qt.RightEdge : Qt.LeftEdge)
    }

    function test_ui_language_switches_in_every_display_mode_data() {
        return [
            { tag: "open", width: 1280 },
            { tag: "compact", width: 900 },
            { tag: "minimal", width: 600 },
        ]
    }

    // The pane re-labels its items in place, whatever its mode; the overlay
    // pane moves to the other edge.
    function test_ui_language_switches_in_every_display_mode(data) {
        const window = readyWindow()
        window.anchors.fill = undefined
        window.width = data.width
        window.height = 800
        mouseClick(paneItem(window, 3))
        const frame = findChild(window.core, "navigationFrame")
        const first = paneItem(window, 0)
        for (const locale of ["ar", "en", "ar"]) {
            SettingsController.updateLocale(locale)
            wait(0)
            compare(paneItem(window, 0), first, "the items are kept")
            compare(first.text, locale === "en" ? "Home Page" : "الرئيسة")
            compare(frame.overlayPane.edge, locale === "en" ? Qt.LeftEdge : Qt.RightEdge)
        }
    }

    function test_a_change_of_ui_language_keeps_the_screen_state() {
        const window = readyWindow()
        mouseClick(paneItem(window, 2))
        Navigators.pushWidget(Navigators.currentNavigator, pushedPage)
        const frame = findChild(window.core, "navigationFrame")
        const stack = Navigators.learnIslamNavigator.navigator

        SettingsController.updateLocale("ar")
        compare(paneItem(window, 2).text, "تعلم دينك")
        compare(findChild(window.core, "navigationFrame"), frame, "the frame is not rebuilt")
        compare(stack.depth, 2)
        compare(window.core._currentPage, 2)
        compare(window.engine.startupCalls, 1)
        SettingsController.updateLocale("en")
        compare(paneItem(window, 2).text, "Learn about your religion")
    }
}
