// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest
import "bidi.js" as Bidi

TestCase {
    id: testCase
    name: "Settings"
    when: windowShown
    visible: true
    width: 1100
    height: 900

    // The store as the screen sees it, noting what the interval box looked
    // like while a new interval was being stored.
    Component {
        id: recordingStoreComponent
        QtObject {
            property Item screen: null
            property var editableWhileStoring: []
            function getSyncLanguages(search) { return Store.getSyncLanguages(search) }
            function getRunningSyncOperation() { return Store.getRunningSyncOperation() }
            function getQueuedSyncOperations() { return Store.getQueuedSyncOperations() }
            function getAudienceStates() { return Store.getAudienceStates() }
            function getUpdateEvery() { return Store.getUpdateEvery() }
            function insertSyncOperation(abr, id, isMuslim) { return Store.insertSyncOperation(abr, id, isMuslim) }
            function updateUpdateEvery(value) {
                const box = testCase.findChild(screen, "intervalBox")
                editableWhileStoring.push({ editable: screen.intervalEditable, enabled: box.enabled })
                return Store.updateUpdateEvery(value)
            }
        }
    }

    Component {
        id: windowComponent
        Item {
            property alias screen: screen
            property alias engine: engine
            property alias rootNavigator: rootNavigator
            anchors.fill: parent
            LayoutMirroring.enabled: L10n.isRightToLeft
            LayoutMirroring.childrenInherit: true

            FakeEngine {
                id: engine
            }
            SettingsScreen {
                id: screen
                anchors.fill: parent
                engine: engine
            }
            RootNavigator {
                id: rootNavigator
                anchors.fill: parent
            }
        }
    }

    BrowsingFixture {
        id: library
    }

    // The disk-use figures as the screen reads them, set by hand.
    Component {
        id: fakeDiskUsageComponent
        QtObject {
            property bool ready: false
            property var storageBytes: 0
            property var freeBytes: -1
            function usageOf(languageId, muslim) { return { contents: 0, bytes: 0 } }
            // What removing frees, as asked: [languageId, muslim, otherKept].
            property var freedAsked: []
            property var freed: 0
            function bytesFreedByRemoving(languageId, muslim, otherKept) {
                freedAsked = [Number(languageId), muslim, otherKept]
                return freed
            }
        }
    }

    Component {
        id: activityComponent
        ActivityContainer {
            width: 600
        }
    }

    function init() {
        failOnWarning(/.?/)
        SettingsController.updateLocale("en")
        TestDatabase.reset(4)
    }

    function cleanupTestCase() {
        SettingsController.updateLocale("en")
    }

    function toArray(list) {
        const array = []
        for (let i = 0; i < list.length; ++i)
            array.push(list[i])
        return array
    }

    function openScreen(properties) {
        const window = createTemporaryObject(windowComponent, testCase, properties || {})
        verify(window)
        tryCompare(window.screen, "loading", false)
        return window
    }

    function languageBox(screen, abr) {
        const flow = findChild(screen, "languageFlow")
        const boxes = toArray(flow.children).filter(b => b.language !== undefined && b.language.abr === abr)
        return boxes.length === 1 ? boxes[0] : null
    }

    function visibleButtons(dialog) {
        return toArray(findChild(dialog.footer, "dialogButtons").children)
            .filter(b => b.visible && b.text !== undefined)
            .sort((a, b) => dialog.mirrored ? b.x - a.x : a.x - b.x)
    }

    function queuedRows(screen) {
        const rows = []
        const content = findChild(findChild(screen, "queueExpander"), "expanderContent")
        for (const child of toArray(content.children)) {
            const row = findChild(child, "queuedActivity")
            if (row)
                rows.push(row)
        }
        return rows
    }

    function chooseInterval(screen, option) {
        const box = findChild(screen, "intervalBox")
        mouseClick(box)
        tryCompare(box.popup, "opened", true)
        const index = screen.intervalOptions.indexOf(option)
        const list = box.popup.contentItem
        list.positionViewAtIndex(index, ListView.Contain)
        const item = list.itemAtIndex(index)
        verify(item, option)
        mouseClick(item)
        tryCompare(box.popup, "visible", false)
    }

    function test_an_empty_queue() {
        const window = openScreen()
        verify(findChild(window.screen, "noActivities").visible)
        compare(findChild(window.screen, "noActivities").text, "No Activities")
        verify(!findChild(window.screen, "currentActivityBox").visible)
        verify(!findChild(window.screen, "queueExpander").visible)
        compare(window.screen.langs.length, 4)
        for (const abr of ["en", "ar", "fr", "ur"]) {
            const box = languageBox(window.screen, abr)
            verify(box, abr)
            verify(!box.hasSync)
            verify(Qt.colorEqual(box.color, "transparent"), abr + " unfilled")
            verify(Qt.colorEqual(findChild(box, "languageName").color, "#605E5C"), abr + " grey name")
        }
    }

    function test_stored_interval_shows_data() {
        return [
            { tag: "never", stored: "0", shown: "Never" },
            { tag: "ten days", stored: "10", shown: "10" },
            { tag: "fourteen days", stored: "14", shown: "14" },
        ]
    }

    function test_stored_interval_shows(data) {
        TestDatabase.execute("UPDATE site_settings SET value = ? WHERE key = 'update_every'", [data.stored])
        const window = openScreen()
        const box = findChild(window.screen, "intervalBox")
        compare(window.screen.autoUpdateText, data.shown)
        compare(findChild(box, "intervalText").text, data.shown)
        verify(Qt.colorEqual(findChild(box, "intervalText").color, "white"))
        compare(box.currentIndex, window.screen.intervalOptions.indexOf(data.shown))
    }

    function test_choosing_an_interval_data() {
        return [
            { tag: "never", option: "Never", stored: "0" },
            { tag: "seven", option: "7", stored: "7" },
            { tag: "ten", option: "10", stored: "10" },
            { tag: "fourteen", option: "14", stored: "14" },
        ]
    }

    function test_choosing_an_interval(data) {
        TestDatabase.execute("UPDATE site_settings SET value = '12' WHERE key = 'update_every'")
        const store = createTemporaryObject(recordingStoreComponent, testCase)
        const window = openScreen()
        store.screen = window.screen
        window.screen.store = store

        chooseInterval(window.screen, data.option)
        compare(TestDatabase.rows("SELECT value FROM site_settings WHERE key = 'update_every'")[0].value,
                data.stored)
        compare(window.screen.autoUpdateText, data.option)
        // The box ignored the pointer while the value was being stored, and
        // takes it again afterwards.
        compare(store.editableWhileStoring.length, 1)
        compare(store.editableWhileStoring[0], { editable: false, enabled: false })
        verify(window.screen.intervalEditable)
        verify(findChild(window.screen, "intervalBox").enabled)

        // Leaving and reopening shows the stored choice.
        window.destroy()
        const reopened = openScreen()
        compare(findChild(reopened.screen, "intervalText").text, data.option)
    }

    function test_interval_texts_are_the_same_in_arabic() {
        SettingsController.updateLocale("ar")
        const window = openScreen()
        const box = findChild(window.screen, "intervalBox")
        compare(box.model, ["Never", "7", "8", "9", "10", "11", "12", "13", "14"])
        compare(findChild(box, "intervalText").text, "Never")
        chooseInterval(window.screen, "8")
        compare(TestDatabase.rows("SELECT value FROM site_settings WHERE key = 'update_every'")[0].value, "8")
    }

    function test_language_box_states_data() {
        // Operations of French: [type, running, paused, completed].
        return [
            { tag: "none", operations: [], filled: false, muslim: false, nonMuslim: false },
            { tag: "muslim queued", operations: [["muslim", 0, 0, 0]],
              filled: true, muslim: true, nonMuslim: false },
            { tag: "non-muslim running", operations: [["non-muslim", 1, 0, 0]],
              filled: true, muslim: false, nonMuslim: true },
            { tag: "muslim paused", operations: [["muslim", 1, 1, 0]],
              filled: true, muslim: true, nonMuslim: false },
            { tag: "both completed", operations: [["muslim", 0, 0, 1], ["non-muslim", 0, 0, 1]],
              filled: true, muslim: true, nonMuslim: true },
        ]
    }

    function test_language_box_states(data) {
        for (const operation of data.operations)
            TestDatabase.insertOperation("fr", operation[0], operation[1], operation[2], operation[3])
        const window = openScreen()
        const box = languageBox(window.screen, "fr")
        verify(box)
        compare(box.hasSync, data.filled)
        verify(Qt.colorEqual(box.color, data.filled ? "#0A8270" : "transparent"))
        verify(Qt.colorEqual(box.border.color, "#0A8270"))
        verify(Qt.colorEqual(findChild(box, "languageName").color, data.filled ? "white" : "#605E5C"))
        compare(Bidi.readable(findChild(box, "languageName").text), "Français - French")

        const lines = [
            { line: findChild(box, "muslimLine"), queued: data.muslim, word: "Muslim" },
            { line: findChild(box, "nonMuslimLine"), queued: data.nonMuslim, word: "Non-Muslim" },
        ]
        for (const expected of lines) {
            compare(findChild(expected.line, "audienceWord").text, expected.word)
            // On a filled box every text and glyph is white.
            compare(Qt.colorEqual(findChild(expected.line, "audienceWord").color, "white"), data.filled)
            compare(Qt.colorEqual(findChild(expected.line, "audienceGlyph").color, "white"), data.filled)
            compare(findChild(expected.line, "audienceGlyph").text, expected.queued ? "\uf00c" : "\uf019",
                    expected.word + " glyph")
            // Every line takes the keyboard, queued or not, so that its
            // state can be heard; only one not queued yet opens anything.
            verify(expected.line.enabled && expected.line.activeFocusOnTab, expected.word + " takes the keyboard")
        }

        // A click on a queued line opens nothing.
        for (const expected of lines) {
            if (expected.queued) {
                mouseClick(expected.line)
                compare(window.rootNavigator.topDialog, null, expected.word)
            }
        }
        // Languages with operations come first.
        if (data.filled)
            compare(window.screen.langs[0].abr, "fr")
    }

    // Each audience says where its download stands, under its line and in
    // the line's name; the other audience of the same language keeps its own.
    function test_audience_states_data() {
        // Operations of French for Muslims: [running, paused, completed];
        // engine: what the engine reports.
        return [
            { tag: "never downloaded", operations: [], engine: {}, en: "", ar: "",
              name: "Download French for Muslims" },
            { tag: "queued", operations: [[0, 0, 0]], engine: {}, en: "Queued", ar: "في قائمة الانتظار",
              name: "French for Muslims: Queued" },
            { tag: "downloading, total known", operations: [[1, 0, 0]],
              engine: { contentsStored: 2377, contentsTotal: 3000 },
              en: "Downloading 79%", ar: "جارٍ التنزيل 79٪", name: "French for Muslims: Downloading 79%" },
            { tag: "downloading, total unknown", operations: [[1, 0, 0]],
              engine: { contentsStored: 12, contentsTotal: -1 },
              en: "Downloading", ar: "جارٍ التنزيل", name: "French for Muslims: Downloading" },
            { tag: "paused", operations: [[1, 1, 0]], engine: {}, en: "Paused", ar: "متوقف مؤقتًا",
              name: "French for Muslims: Paused" },
            { tag: "waiting for the server", operations: [[1, 0, 0]], engine: { offline: true },
              en: "Waiting for the server", ar: "في انتظار الخادم", name: "French for Muslims: Waiting for the server" },
            { tag: "disk full", operations: [[1, 0, 0]], engine: { spaceNeeded: 5000, spaceFree: 10 },
              en: "Stopped: the disk is full", ar: "توقف: القرص ممتلئ",
              name: "French for Muslims: Stopped: the disk is full" },
            { tag: "downloaded", operations: [[0, 0, 1]], engine: {}, end: "2026-03-01 10:00:00",
              en: "Downloaded 2026-03-01", ar: "نُزّلت في 2026-03-01", name: "French for Muslims: Downloaded 2026-03-01" },
        ]
    }
    function test_audience_states(data) {
        for (const locale of ["en", "ar"]) {
            SettingsController.updateLocale(locale)
            TestDatabase.execute("DELETE FROM sync_operations")
            for (const operation of data.operations) {
                const id = TestDatabase.insertOperation("fr", "muslim", operation[0], operation[1], operation[2])
                if (data.end)
                    TestDatabase.execute("UPDATE sync_operations SET operation_end = ? WHERE id = ?", [data.end, id])
            }
            // The other audience is downloaded, whatever this one does.
            const other = TestDatabase.insertOperation("fr", "non-muslim", 0, 0, 1)
            TestDatabase.execute("UPDATE sync_operations SET operation_end = '2025-12-31 08:00:00' WHERE id = ?", [other])
            const window = openScreen()
            for (const key in data.engine)
                window.engine[key] = data.engine[key]
            window.engine.progressChanged()
            const box = languageBox(window.screen, "fr")
            const state = findChild(box, "muslimState")
            compare(state.visible, data.en !== "", data.tag + " shown")
            compare(Bidi.readable(state.text), locale === "en" ? data.en : data.ar, data.tag)
            compare(Bidi.readable(findChild(box, "nonMuslimState").text),
                    locale === "en" ? "Downloaded 2025-12-31" : "نُزّلت في 2025-12-31", "the other audience")
            if (locale === "en")
                compare(Bidi.readable(findChild(box, "muslimLine").Accessible.name), data.name)
            window.destroy()
        }
    }

    // A first start that could not reach the server knows no language: the
    // screen says why and asks again on request, in either language.
    function test_no_language_known_yet_data() {
        return [
            { tag: "offline en", locale: "en", offline: true,
              text: "The content server cannot be reached; the languages will appear when it answers",
              button: "Try again" },
            { tag: "offline ar", locale: "ar", offline: true,
              text: "لا يمكن الوصول إلى خادم المحتوى؛ ستظهر اللغات عندما يستجيب", button: "أعد المحاولة" },
            { tag: "not yet answered en", locale: "en", offline: false,
              text: "The languages have not arrived from the content server yet; they will appear when it answers",
              button: "Try again" },
        ]
    }
    function test_no_language_known_yet(data) {
        SettingsController.updateLocale(data.locale)
        TestDatabase.execute("DELETE FROM languages")
        const window = openScreen()
        window.engine.offline = data.offline
        const note = findChild(window.screen, "noLanguages")
        verify(note.visible)
        compare(Bidi.readable(findChild(note, "noLanguagesText").text), data.text)
        const button = findChild(note, "tryAgainButton")
        compare(button.text, data.button)

        // The keyboard reaches the button; Enter asks the engine at once.
        window.screen.forceActiveFocus()
        let steps = 0
        while (window.Window.window.activeFocusItem !== button && steps++ < 30)
            keyClick(Qt.Key_Tab)
        compare(window.Window.window.activeFocusItem, button, "Tab reaches Try again")
        const before = window.engine.scheduleCalls
        keyClick(Qt.Key_Return)
        compare(window.engine.scheduleCalls, before + 1)
        verify(!button.enabled, "no second ask while the first is under way")

        // The server answers: the languages come with the pass's end.
        TestDatabase.reset(4)
        window.engine.passFinished()
        verify(button.enabled)
        verify(!note.visible)
        verify(languageBox(window.screen, "fr") !== null)
    }

    // The screen in a short window, so that its page scrolls.
    Component {
        id: shortWindowComponent
        Item {
            readonly property var screen: loader.item ? loader.item.screen : null
            readonly property var rootNavigator: loader.item ? loader.item.rootNavigator : null
            width: 1100
            height: 600
            clip: true
            Loader {
                id: loader
                anchors.fill: parent
                sourceComponent: windowComponent
            }
        }
    }

    // Tab from the top of the page reaches each control once, the page
    // scrolling so that each is in sight when it has the keyboard; the queue's
    // expander is one of them, and opening it with the keyboard brings its
    // rows' buttons next.
    function test_tab_walks_the_page_in_sight_data() {
        return [ { tag: "en", locale: "en" }, { tag: "ar", locale: "ar" } ]
    }
    function test_tab_walks_the_page_in_sight(data) {
        SettingsController.updateLocale(data.locale)
        TestDatabase.insertOperation("fr", "muslim", 0, 0, 0)
        TestDatabase.insertOperation("ur", "non-muslim", 0, 0, 0)
        const window = createTemporaryObject(shortWindowComponent, testCase)
        tryVerify(() => window.screen !== null && !window.screen.loading)
        const flickable = findChild(window.screen, "settingsContent")
        window.screen.forceActiveFocus()

        const walk = () => {
            const reached = []
            for (let step = 0; step < 120; ++step) {
                keyClick(Qt.Key_Tab)
                const item = testCase.Window.window.activeFocusItem
                if (!item || reached.indexOf(item) >= 0)
                    break
                reached.push(item)
                // In sight once the page has scrolled.
                wait(0)
                const place = item.mapToItem(window, 0, 0)
                verify(place.y >= 0 && place.y + item.height <= window.height + 0.5,
                       (item.objectName || item.Accessible.name) + " in sight at y=" + place.y)
            }
            return reached
        }
        let reached = walk()
        const names = reached.map(item => item.objectName)
        compare(names[0], "refreshButton")
        const expander = findChild(window.screen, "expanderHeader")
        verify(reached.indexOf(expander) >= 0, "the queue's expander takes the keyboard")
        compare(Bidi.readable(expander.Accessible.name),
                data.locale === "en" ? "In queue Activities, 2 downloads, collapsed"
                                     : "أنشطة قائمة الانتظار، 2 تنزيلات، مطوي")
        // Every language's two lines.
        for (const abr of ["fr", "ur", "en", "ar"]) {
            const box = languageBox(window.screen, abr)
            verify(reached.indexOf(findChild(box, "muslimLine")) >= 0, abr + " Muslim line")
            verify(reached.indexOf(findChild(box, "nonMuslimLine")) >= 0, abr + " non-Muslim line")
        }
        verify(flickable.contentY > 0, "the page scrolled")

        // Space opens the expander; its rows' buttons come right after it.
        expander.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        verify(findChild(window.screen, "queueExpander").expanded)
        compare(Bidi.readable(expander.Accessible.name).endsWith(data.locale === "en" ? "expanded" : "موسَّع"), true)
        keyClick(Qt.Key_Tab)
        const next = testCase.Window.window.activeFocusItem
        const rows = queuedRows(window.screen)
        verify(rows.some(row => next === row || row.children && findChild(row, next.objectName) === next),
               "after the expander: a queued row's button, not " + next.objectName)
    }

    // Confirming a download re-sorts the boxes (the queued language comes
    // first); the keyboard stays on that language's line.
    function test_the_keyboard_stays_on_the_language_after_a_download_data() {
        return [ { tag: "en", locale: "en" }, { tag: "ar", locale: "ar" } ]
    }
    function test_the_keyboard_stays_on_the_language_after_a_download(data) {
        SettingsController.updateLocale(data.locale)
        const window = openScreen()
        // Urdu is last: it moves to the top once queued.
        const line = findChild(languageBox(window.screen, "ur"), "muslimLine")
        line.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        const dialog = window.rootNavigator.topDialog
        tryCompare(dialog, "opened", true)
        // Tab to Download and press Enter, as a keyboard user does.
        let steps = 0
        while (testCase.Window.window.activeFocusItem.objectName !== "actionButton" && steps++ < 5)
            keyClick(Qt.Key_Tab)
        compare(testCase.Window.window.activeFocusItem.objectName, "actionButton")
        keyClick(Qt.Key_Return)
        tryCompare(window.rootNavigator, "topDialog", null)
        compare(window.screen.langs[0].abr, "ur", "the queued language moved first")
        const moved = findChild(languageBox(window.screen, "ur"), "muslimLine")
        tryVerify(() => moved.activeFocus, 2000, "the keyboard is on Urdu's line again")
        verify(moved.queued)
    }

    function test_language_box_names_follow_the_ui_language() {
        const window = openScreen()
        const name = findChild(languageBox(window.screen, "ur"), "languageName")
        compare(Bidi.readable(name.text), "اردو - Urdu")
        SettingsController.updateLocale("ar")
        compare(Bidi.readable(name.text), "اردو - الأردية")
        // A platform locale without a country, such as "C", shows English
        // texts, and the English name rather than a missing column.
        SettingsController.updateLocale("C")
        compare(Bidi.readable(name.text), "اردو - Urdu")
    }

    function test_confirmation_texts_data() {
        return [
            { tag: "en muslim", locale: "en", line: "muslimLine",
              text: "Français - French - (Muslim content)", buttons: ["Cancel", "Download"] },
            { tag: "en non-muslim", locale: "en", line: "nonMuslimLine",
              text: "Français - French - (Non-Muslim content)", buttons: ["Cancel", "Download"] },
            { tag: "ar muslim", locale: "ar", line: "muslimLine",
              text: "محتويات اللغة (" + "Français" + " - " + "الفرنسية" + " - " + "مسلم" + ")",
              buttons: ["إلغاء", "التحميل"] },
            { tag: "ar non-muslim", locale: "ar", line: "nonMuslimLine",
              text: "محتويات اللغة (Français - الفرنسية - تعرف على الإسلام)",
              buttons: ["إلغاء", "التحميل"] },
        ]
    }

    function test_confirmation_texts(data) {
        SettingsController.updateLocale(data.locale)
        const window = openScreen()
        mouseClick(findChild(languageBox(window.screen, "fr"), data.line))
        const dialog = window.rootNavigator.topDialog
        verify(dialog)
        tryCompare(dialog, "opened", true)
        compare(Bidi.readable(dialog.title), data.text)
        compare(visibleButtons(dialog).map(b => b.text), data.buttons)

        // "Cancel" changes nothing.
        mouseClick(visibleButtons(dialog)[0])
        compare(window.rootNavigator.topDialog, null)
        compare(TestDatabase.rows("SELECT COUNT(*) AS n FROM sync_operations")[0].n, 0)
        verify(!languageBox(window.screen, "fr").hasSync)
    }

    function test_download_queues_the_language_data() {
        return [
            { tag: "en muslim", locale: "en", line: "muslimLine", type: "muslim",
              message: "Français - Muslim Content | Activity added successfully!",
              title: "Français - (Muslim content)" },
            { tag: "ar non-muslim", locale: "ar", line: "nonMuslimLine", type: "non-muslim",
              message: "Français - Non-muslim Content | Activity added successfully!",
              title: "محتويات اللغة (Français - تعرف على الإسلام)" },
        ]
    }

    function test_download_queues_the_language(data) {
        SettingsController.updateLocale(data.locale)
        const window = openScreen()
        mouseClick(findChild(languageBox(window.screen, "fr"), data.line))
        const dialog = window.rootNavigator.topDialog
        tryCompare(dialog, "opened", true)
        mouseClick(visibleButtons(dialog)[1])

        const operations = TestDatabase.rows(
            "SELECT sync_operations.*, languages.abr FROM sync_operations"
            + " JOIN languages ON languages.id = sync_operations.language_id")
        compare(operations.length, 1)
        compare(operations[0].abr, "fr")
        compare(operations[0].type, data.type)
        compare(operations[0].is_running, 0)
        compare(operations[0].is_completed, 0)
        // The engine's pass starts at once.
        compare(window.engine.scheduleCalls, 1)

        compare(window.rootNavigator.topDialog, null)
        tryCompare(dialog, "visible", false)
        compare(window.rootNavigator.infoBars.length, 1)
        const bar = window.rootNavigator.infoBars[0]
        compare(bar.title, "Synchronizer")
        compare(Bidi.readable(bar.message), data.message)
        compare(bar.severity, InfoBar.Success)

        // The screen read its data again: the box is filled, the line queued,
        // and the operation waits in the queue.
        const box = languageBox(window.screen, "fr")
        verify(box.hasSync)
        verify(findChild(box, data.line).queued)
        verify(findChild(window.screen, "queueExpander").visible)
        verify(!findChild(window.screen, "queueExpander").expanded, "the expander starts closed")
        const rows = queuedRows(window.screen)
        compare(rows.length, 1)
        compare(Bidi.readable(findChild(rows[0], "activityTitle").text), data.title)
    }

    // Texts joined from pieces of both directions read piece by piece in the
    // interface's direction: the Arabic language's name and the English
    // confirmation each stay whole, with their punctuation.
    Component {
        id: bidiProbeComponent
        BidiProbe {}
    }
    function test_joined_texts_keep_their_pieces_data() {
        return [
            { tag: "en", locale: "en", audience: "Muslim" },
            { tag: "ar", locale: "ar", audience: "مسلم" },
        ]
    }
    function test_joined_texts_keep_their_pieces(data) {
        SettingsController.updateLocale(data.locale)
        const rightToLeft = data.locale === "ar"
        const window = openScreen()
        mouseClick(findChild(languageBox(window.screen, "ar"), "muslimLine"))
        const dialog = window.rootNavigator.topDialog
        tryCompare(dialog, "opened", true)
        mouseClick(visibleButtons(dialog)[1])
        tryCompare(window.rootNavigator.infoBars, "length", 1)

        const probe = createTemporaryObject(bidiProbeComponent, testCase)
        const confirmation = "Muslim Content | Activity added successfully!"
        probe.text = window.rootNavigator.infoBars[0].message
        verify(probe.readsWhole("العربية", true), "the name reads whole")
        verify(probe.readsWhole(confirmation, false), "the confirmation ends with its own \"!\"")
        verify(probe.comesBefore("العربية", confirmation, rightToLeft), "the name comes first")

        probe.text = findChild(queuedRows(window.screen)[0], "activityTitle").text
        verify(probe.readsWhole("العربية", true))
        verify(probe.readsWhole(data.audience, rightToLeft))
        verify(probe.comesBefore("العربية", data.audience, rightToLeft))
    }

    function test_activity_rows_data() {
        return [
            { tag: "en muslim current", locale: "en", type: "muslim", current: true, paused: 0,
              title: "Français - (Muslim content)", status: "Downloading..." },
            { tag: "en non-muslim queued", locale: "en", type: "non-muslim", current: false, paused: 0,
              title: "Français - (Non-Muslim content)", status: "" },
            { tag: "en update type", locale: "en", type: "update", current: false, paused: 0,
              title: "Français - (Non-Muslim content)", status: "" },
            { tag: "en paused current", locale: "en", type: "muslim", current: true, paused: 1,
              title: "Français - (Muslim content)", status: "Paused" },
            { tag: "ar muslim current", locale: "ar", type: "muslim", current: true, paused: 0,
              title: "محتويات اللغة (Français - مسلم)", status: "جارى التحميل..." },
            // A paused download waits in the queue, and says so there.
            { tag: "ar non-muslim queued", locale: "ar", type: "non-muslim", current: false, paused: 1,
              title: "محتويات اللغة (Français - تعرف على الإسلام)", status: "Paused" },
            { tag: "ar paused current", locale: "ar", type: "non-muslim", current: true, paused: 1,
              title: "محتويات اللغة (Français - تعرف على الإسلام)", status: "Paused" },
            // While the content server does not answer, the running one waits for it.
            { tag: "en current offline", locale: "en", type: "muslim", current: true, paused: 0, offline: true,
              title: "Français - (Muslim content)", status: "Waiting for the server" },
            { tag: "ar current offline", locale: "ar", type: "muslim", current: true, paused: 0, offline: true,
              title: "محتويات اللغة (Français - مسلم)", status: "في انتظار الخادم" },
            { tag: "en queued offline", locale: "en", type: "muslim", current: false, paused: 0, offline: true,
              title: "Français - (Muslim content)", status: "" },
            { tag: "en paused offline", locale: "en", type: "muslim", current: true, paused: 1, offline: true,
              title: "Français - (Muslim content)", status: "Paused" },
        ]
    }

    function test_activity_rows(data) {
        SettingsController.updateLocale(data.locale)
        const row = createTemporaryObject(activityComponent, testCase, {
            operation: { id: 4, type: data.type, is_paused: data.paused, original_name: "Français" },
            isCurrent: data.current,
            engine: createTemporaryObject(Qt.createComponent("FakeEngine.qml"), testCase,
                                          { offline: data.offline === true })
        })
        verify(row)
        compare(Bidi.readable(row.titleBuilder()), data.title)
        compare(Bidi.readable(findChild(row, "activityTitle").text), data.title)
        const status = findChild(row, "activityStatus")
        compare(status.text, data.status)
        compare(status.visible, data.status !== "")
        const white = Qt.colorEqual(findChild(row, "activityTitle").color, "white")
        compare(white, data.current)
    }

    function test_the_running_activity_follows_the_server_coming_and_going() {
        TestDatabase.insertOperation("fr", "muslim", 1, 0, 0)
        const window = openScreen()
        const status = findChild(findChild(window.screen, "currentActivity"), "activityStatus")
        compare(status.text, "Downloading...")
        window.engine.offline = true
        compare(status.text, "Waiting for the server")
        window.engine.offline = false
        compare(status.text, "Downloading...")
    }

    function test_disk_space_note_data() {
        return [
            { tag: "en", locale: "en", text: "Not enough disk space: 2.5 GB needed, 512.0 MB free" },
            { tag: "ar", locale: "ar", text: "لا توجد مساحة كافية على القرص: المطلوب 2.5 ج.بايت، المتاح 512.0 م.بايت" },
        ]
    }

    function test_disk_space_note(data) {
        SettingsController.updateLocale(data.locale)
        const engine = createTemporaryObject(Qt.createComponent("FakeEngine.qml"), testCase)
        const row = createTemporaryObject(activityComponent, testCase, {
            operation: { id: 4, type: "muslim", is_paused: 0, original_name: "Français" },
            isCurrent: true, engine: engine
        })
        const note = findChild(row, "diskSpaceNote")
        verify(!note.visible)
        engine.spaceNeeded = 2.5 * 1024 * 1024 * 1024
        engine.spaceFree = 512 * 1024 * 1024
        verify(note.visible)
        compare(note.text, data.text)
        // Not "Downloading..." while it waits for room.
        compare(findChild(row, "activityStatus").text, "")
        // A queued row never says it.
        row.isCurrent = false
        verify(!note.visible)
    }

    function test_activity_lists_follow_the_store() {
        const running = TestDatabase.insertOperation("fr", "muslim", 1, 0, 0)
        TestDatabase.insertOperation("en", "non-muslim", 0, 0, 0)
        TestDatabase.insertOperation("ur", "muslim", 0, 0, 0)
        // A completed operation is neither running nor waiting.
        TestDatabase.insertOperation("ar", "muslim", 0, 0, 1)
        const window = openScreen()
        verify(findChild(window.screen, "currentActivityBox").visible)
        verify(!findChild(window.screen, "noActivities").visible)
        compare(findChild(window.screen, "currentActivity").operation.id, running)
        compare(Bidi.readable(findChild(findChild(window.screen, "currentActivity"), "activityTitle").text),
                "Français - (Muslim content)")
        compare(queuedRows(window.screen).map(r => Bidi.readable(findChild(r, "activityTitle").text)),
                ["English - (Non-Muslim content)", "اردو - (Muslim content)"])
    }

    // Everything Settings shows reaches a screen reader: each language line
    // says what it does for which language, the running download says what
    // it is doing with its progress as a value, and every text shown is in
    // the tree.
    // The texts shown under `item`, but for icons (glyphs of the icon font)
    // and the words on a control that has a name of its own, which a
    // screen reader reads instead.
    function visibleTexts(item, into) {
        if (!item.visible || item.opacity === 0)
            return into
        if (item instanceof AbstractButton && String(item.Accessible.name).length > 0)
            return into
        const text = (item instanceof Text || item instanceof Label) ? Bidi.readable(item.text) : ""
        if (text.length > 0 && !/^[\ue000-\uf8ff]+$/.test(text))
            into.push(text)
        for (let i = 0; i < item.children.length; ++i)
            visibleTexts(item.children[i], into)
        return into
    }
    function test_a_screen_reader_finds_everything_shown_data() {
        return [
            { tag: "en", locale: "en", download: "Download French for non-Muslims",
              queued: "French for Muslims: Downloading", status: "Downloading..." },
            { tag: "ar", locale: "ar", download: "تنزيل الفرنسية لغير المسلمين",
              queued: "الفرنسية للمسلمين: جارٍ التنزيل", status: "جارى التحميل..." },
        ]
    }
    function test_a_screen_reader_finds_everything_shown(data) {
        SettingsController.updateLocale(data.locale)
        const running = TestDatabase.insertOperation("fr", "muslim", 1, 0, 0)
        const window = openScreen()
        window.engine.runningOperationId = running
        window.engine.contentsStored = 12
        window.engine.currentFile = "prayer-guide.pdf"
        window.engine.fileReceived = 512 * 1024
        window.engine.fileTotal = 2 * 1024 * 1024
        window.engine.progressChanged()

        const nodes = TestAccessibility.tree(window.screen)
        const names = nodes.map(n => Bidi.readable(n.name))
        const heard = nodes.map(n => Bidi.readable(n.name + " " + n.description).toLowerCase())
        const named = (name, role) => nodes.some(n => Bidi.readable(n.name) === name && (role === undefined || n.role === role))
        const button = 0x2B, staticText = 0x29, progressBar = 0x30
        verify(named(data.download, button),
               "the line names its language: " + names.filter(n => n.indexOf("French") >= 0 || n.indexOf("الفرنسية") >= 0))
        verify(named(data.queued, button), data.queued)
        verify(named(data.status, staticText), "the running download's status")
        const bars = nodes.filter(n => n.role === progressBar)
        compare(bars.length, 1)
        verify(Bidi.readable(bars[0].name).endsWith(": 25%"), bars[0].name)

        const missing = visibleTexts(window.screen, []).filter(
                          text => !heard.some(said => said.indexOf(text.toLowerCase()) >= 0))
        compare(missing, [], "shown but not in the accessibility tree")
    }

    // The whole download's progress: against the server's total with the
    // time left, or the count and the pace when the total is not told.
    function test_progress_of_the_whole_download_data() {
        return [
            { tag: "total and pace", locale: "en", stored: 2377, total: 3000, pace: 200,
              text: "2,377 of 3,000 contents · about 3 min left", bar: 0.792 },
            { tag: "total and pace ar", locale: "ar", stored: 2377, total: 3000, pace: 200,
              text: "2,377 من 3,000 محتوى · بقي نحو 3 دقيقة", bar: 0.792 },
            { tag: "hours left", locale: "en", stored: 1000, total: 100000, pace: 600,
              text: "1,000 of 100,000 contents · about 2 h 45 min left", bar: 0.01 },
            { tag: "almost done", locale: "en", stored: 2990, total: 3000, pace: 41,
              text: "2,990 of 3,000 contents · less than a minute left", bar: 0.997 },
            { tag: "total, no pace yet", locale: "en", stored: 0, total: 3000, pace: 0,
              text: "0 of 3,000 contents", bar: 0 },
            { tag: "no total", locale: "en", stored: 2377, total: -1, pace: 41,
              text: "2,377 contents · 41 contents a minute", bar: -1 },
            { tag: "no total ar", locale: "ar", stored: 2377, total: -1, pace: 41,
              text: "2,377 محتوى · 41 محتوى في الدقيقة", bar: -1 },
            { tag: "nothing told", locale: "en", stored: 5, total: -1, pace: 0,
              text: "Contents stored in this run: 5", bar: -1 },
        ]
    }
    function test_progress_of_the_whole_download(data) {
        SettingsController.updateLocale(data.locale)
        const running = TestDatabase.insertOperation("fr", "muslim", 1, 0, 0)
        const window = openScreen()
        const current = findChild(window.screen, "currentActivity")
        window.engine.runningOperationId = running
        window.engine.contentsStored = data.stored
        window.engine.contentsTotal = data.total
        window.engine.contentsPerMinute = data.pace
        window.engine.progressChanged()
        compare(Bidi.readable(findChild(current, "storedCount").text), data.text)
        const bar = findChild(current, "operationProgress")
        compare(bar.visible, data.bar >= 0)
        if (data.bar >= 0)
            fuzzyCompare(bar.value, data.bar, 0.001)
    }

    function test_live_progress_of_the_running_operation() {
        const running = TestDatabase.insertOperation("fr", "muslim", 1, 0, 0)
        const window = openScreen()
        const current = findChild(window.screen, "currentActivity")
        const progress = findChild(current, "liveProgress")
        // The engine runs something else: nothing to show here.
        window.engine.runningOperationId = running + 100
        verify(!progress.visible)

        window.engine.runningOperationId = running
        window.engine.contentsStored = 12
        window.engine.currentFile = "prayer-guide.pdf"
        window.engine.fileReceived = 512 * 1024
        window.engine.fileTotal = 2 * 1024 * 1024
        window.engine.progressChanged()
        verify(progress.visible)
        compare(findChild(current, "storedCount").text, "Contents stored in this run: 12")
        // From the content server: no source is named.
        verify(!findChild(current, "runningFrom").visible)
        compare(findChild(current, "currentFile").text, "prayer-guide.pdf")
        compare(findChild(current, "fileBytes").text, "512.0 KB / 2.0 MB")
        const bar = findChild(current, "fileProgress")
        verify(!bar.indeterminate)
        fuzzyCompare(bar.value, 0.25, 0.001)

        window.engine.contentsStored = 13
        window.engine.fileReceived = 2 * 1024 * 1024
        window.engine.progressChanged()
        compare(findChild(current, "storedCount").text, "Contents stored in this run: 13")
        fuzzyCompare(bar.value, 1, 0.001)

        // A run that takes from a library on the local network says which.
        window.engine.runningFrom = "http://192.168.1.7:8471"
        window.engine.progressChanged()
        verify(findChild(current, "runningFrom").visible)
        compare(Bidi.readable(findChild(current, "runningFrom").text), "From the library at http://192.168.1.7:8471")

        // A file of unknown size still shows that it moves.
        window.engine.fileTotal = 0
        verify(bar.indeterminate)

        // The operation ended: the box stays as read, without progress.
        window.engine.runningOperationId = -1
        verify(!progress.visible)
        verify(findChild(window.screen, "currentActivityBox").visible)
    }

    // A download is paused from its box and resumed from the queue: the
    // store keeps the pause, the running box gives way to a "Paused" line in
    // the queue, and resuming starts a pass at once. An update has no button.
    function test_a_download_is_paused_and_resumed_from_the_activity_box_data() {
        return [
            { tag: "English", locale: "en", pause: "Pause", resume: "Resume", paused: "Paused" },
            { tag: "Arabic", locale: "ar", pause: "إيقاف مؤقت", resume: "استئناف", paused: "Paused" },
        ]
    }
    function test_a_download_is_paused_and_resumed_from_the_activity_box(data) {
        SettingsController.updateLocale(data.locale)
        const running = TestDatabase.insertOperation("fr", "muslim", 1, 0, 0)
        const update = TestDatabase.insertOperation("en", "muslim", 0, 0, 0)
        TestDatabase.execute("UPDATE sync_operations SET is_update = 1 WHERE id = ?", [update])
        const pausedOf = (id) => Number(TestDatabase.rows("SELECT is_paused FROM sync_operations WHERE id = ?",
                                                          [id])[0].is_paused)
        const window = openScreen()
        const current = findChild(window.screen, "currentActivity")
        const pause = findChild(current, "pauseButton")
        verify(pause.visible)
        compare(pause.text, data.pause)
        compare(pause.Accessible.name, data.pause + ": " + current.titleBuilder())
        const scheduled = window.engine.scheduleCalls

        mouseClick(pause)
        compare(pausedOf(running), 1)
        compare(window.engine.scheduleCalls, scheduled)
        verify(!findChild(window.screen, "currentActivityBox").visible)
        const expander = findChild(window.screen, "queueExpander")
        if (!expander.expanded)
            mouseClick(findChild(expander, "expanderHeader") || expander)
        let rows = queuedRows(window.screen)
        const pausedRow = rows.find(row => Number(row.operation.id) === Number(running))
        verify(pausedRow, "the paused download waits in the queue")
        compare(findChild(pausedRow, "activityStatus").text, data.paused)
        const updateRow = rows.find(row => Number(row.operation.id) === Number(update))
        verify(updateRow)
        verify(!findChild(updateRow, "pauseButton").visible, "an update is not paused from here")

        // Resumed from the keyboard.
        const resume = findChild(pausedRow, "pauseButton")
        compare(resume.text, data.resume)
        verify(resume.activeFocusOnTab, "reached with Tab")
        resume.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(pausedOf(running), 0)
        compare(window.engine.scheduleCalls, scheduled + 1)
        rows = queuedRows(window.screen)
        verify(!rows.some(row => Number(row.operation.id) === Number(running) && row.paused),
               "no longer shown as paused")
    }

    // The dialog on top of the window's navigator, once it has opened.
    function openDialog(window) {
        tryVerify(() => window.rootNavigator.topDialog !== null && window.rootNavigator.topDialog.opened)
        return window.rootNavigator.topDialog
    }

    // A language is removed for one audience from its box: the button is
    // named for it, Cancel in the confirmation does nothing, Remove asks the
    // engine; the line shows the removal's progress instead of the button,
    // and once the engine is done the box reads the store again.
    function test_a_language_is_removed_for_one_audience_after_a_confirmation_data() {
        return [
            { tag: "English", locale: "en", name: "Remove French for Muslims",
              question: "Remove French for Muslims?", details: "2.5 GB will be freed on the disk. It can be downloaded again later.",
              remove: "Remove", cancel: "Cancel", removing: "Removing… 40%",
              failed: "The contents could not be removed. Please try again." },
            { tag: "Arabic", locale: "ar", name: "إزالة الفرنسية للمسلمين",
              question: "إزالة الفرنسية للمسلمين؟", details: "سيتم تحرير 2.5 ج.بايت على القرص. يمكن تنزيلها مرة أخرى لاحقًا.",
              remove: "إزالة", cancel: "إلغاء", removing: "جارٍ الإزالة… 40%",
              failed: "تعذرت إزالة المحتويات. يرجى المحاولة مرة أخرى." },
        ]
    }
    function test_a_language_is_removed_for_one_audience_after_a_confirmation(data) {
        SettingsController.updateLocale(data.locale)
        TestDatabase.insertOperation("fr", "muslim", 0, 0, 1)
        const french = Number(TestDatabase.rows("SELECT id FROM languages WHERE abr = 'fr'")[0].id)
        // Non-Muslims also kept: what they share with Muslims stays.
        TestDatabase.insertOperation("fr", "non-muslim", 0, 0, 1)
        const usage = createTemporaryObject(fakeDiskUsageComponent, testCase,
                                            { ready: true, freed: 2.5 * 1024 * 1024 * 1024 })
        const window = openScreen()
        window.screen.diskUsage = usage
        let box = languageBox(window.screen, "fr")
        const removeButton = findChild(box, "removeMuslim")
        verify(removeButton.visible)
        compare(Bidi.readable(removeButton.Accessible.name), data.name)
        verify(removeButton.activeFocusOnTab, "reached with Tab")

        // Cancel leaves everything as it was.
        mouseClick(removeButton)
        let dialog = openDialog(window)
        compare(Bidi.readable(dialog.title), data.question)
        compare(findChild(dialog, "dialogMessage").text, data.details)
        compare(usage.freedAsked, [french, true, true])
        let buttons = visibleButtons(dialog)
        compare(buttons.map(b => b.text), [data.cancel, data.remove])
        mouseClick(buttons[0])
        tryCompare(window.rootNavigator, "topDialog", null)
        compare(window.engine.removeCalls, [])

        // From the keyboard this time, then Remove.
        removeButton.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        dialog = openDialog(window)
        mouseClick(visibleButtons(dialog)[1])
        tryCompare(window.rootNavigator, "topDialog", null)
        compare(window.engine.removeCalls, [{ languageId: french, muslim: true }])

        window.engine.removingLanguageId = french
        window.engine.removingMuslim = true
        window.engine.removalDone = 2
        window.engine.removalTotal = 5
        const progress = findChild(box, "removalProgress")
        verify(progress.visible)
        compare(progress.text, data.removing)
        verify(!removeButton.visible, "not asked twice")

        // The engine removed the language's operations for Muslims.
        TestDatabase.execute("DELETE FROM sync_operations WHERE type = 'muslim'")
        window.engine.removingLanguageId = -1
        window.engine.removalFinished(french, true, true)
        box = languageBox(window.screen, "fr")
        verify(!box.hasMuslimContent, "the line offers the download again")
        verify(!findChild(box, "removeMuslim").visible)
        verify(findChild(box, "removeNonMuslim").visible)
        compare(window.rootNavigator.infoBars.length, 0, "a removal that went says nothing more")

        // One whose rows could not be removed says so.
        window.engine.removalFinished(french, false, false)
        compare(window.rootNavigator.infoBars.length, 1)
        compare(window.rootNavigator.infoBars[0].severity, InfoBar.Error)
        compare(window.rootNavigator.infoBars[0].message, data.failed)
    }

    // A queued download that stored nothing is cancelled at once; one that
    // stored something offers Remove, which asks first.
    function test_a_queued_download_is_cancelled_or_removed_data() {
        return [
            { tag: "English", locale: "en", cancel: "Cancel", remove: "Remove" },
            { tag: "Arabic", locale: "ar", cancel: "إلغاء", remove: "إزالة" },
        ]
    }
    function test_a_queued_download_is_cancelled_or_removed(data) {
        SettingsController.updateLocale(data.locale)
        const fresh = TestDatabase.insertOperation("fr", "muslim", 0, 0, 0)
        const started = TestDatabase.insertOperation("en", "non-muslim", 1, 1, 0)
        TestDatabase.execute("UPDATE sync_operations SET last_content_id = 7 WHERE id = ?", [started])
        const english = Number(TestDatabase.rows("SELECT id FROM languages WHERE abr = 'en'")[0].id)
        const window = openScreen()
        const expander = findChild(window.screen, "queueExpander")
        if (!expander.expanded)
            mouseClick(findChild(expander, "expanderHeader") || expander)
        const rowOf = (id) => queuedRows(window.screen).find(row => Number(row.operation.id) === Number(id))

        const freshRow = rowOf(fresh)
        verify(!findChild(freshRow, "removeButton").visible)
        const cancel = findChild(freshRow, "cancelButton")
        verify(cancel.visible)
        compare(cancel.text, data.cancel)
        compare(cancel.Accessible.name, data.cancel + ": " + freshRow.titleBuilder())
        cancel.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(TestDatabase.rows("SELECT id FROM sync_operations WHERE id = ?", [fresh]).length, 0)
        verify(!rowOf(fresh), "gone from the queue")

        const startedRow = rowOf(started)
        verify(!findChild(startedRow, "cancelButton").visible)
        const remove = findChild(startedRow, "removeButton")
        verify(remove.visible)
        compare(remove.text, data.remove)
        mouseClick(remove)
        const dialog = openDialog(window)
        mouseClick(visibleButtons(dialog)[1])
        tryCompare(window.rootNavigator, "topDialog", null)
        compare(window.engine.removeCalls, [{ languageId: english, muslim: false }])
    }

    // What the engine does shows without the refresh button: taking up an
    // operation, finishing it, ending a pass.
    function test_the_screen_reads_again_on_the_engine_events() {
        const queued = TestDatabase.insertOperation("fr", "muslim", 0, 0, 0)
        const window = openScreen()
        verify(findChild(window.screen, "noActivities").visible)
        compare(queuedRows(window.screen).length, 1)

        TestDatabase.execute("UPDATE sync_operations SET is_running = 1 WHERE id = ?", [queued])
        window.engine.runningOperationId = queued
        window.engine.progressChanged()
        verify(findChild(window.screen, "currentActivityBox").visible)
        compare(findChild(window.screen, "currentActivity").operation.id, queued)
        compare(queuedRows(window.screen).length, 0)
        verify(languageBox(window.screen, "fr").hasSync)

        // Progress alone reads nothing.
        TestDatabase.insertOperation("en", "muslim", 0, 0, 0)
        window.engine.contentsStored = 5
        window.engine.progressChanged()
        compare(queuedRows(window.screen).length, 0)

        TestDatabase.execute("UPDATE sync_operations SET is_running = 0, is_completed = 1 WHERE id = ?", [queued])
        window.engine.runningOperationId = -1
        window.engine.progressChanged()
        verify(!findChild(window.screen, "currentActivityBox").visible)
        verify(findChild(window.screen, "noActivities").visible)
        compare(queuedRows(window.screen).length, 1)

        TestDatabase.insertOperation("ur", "muslim", 0, 0, 0)
        window.engine.passFinished()
        compare(queuedRows(window.screen).length, 2)
        // No loading view for these reads.
        verify(!window.screen.loading)
    }

    function test_nothing_changes_on_screen_until_a_refresh() {
        const window = openScreen()
        TestDatabase.insertOperation("fr", "muslim", 1, 0, 0)
        wait(100)
        verify(findChild(window.screen, "noActivities").visible)
        verify(!languageBox(window.screen, "fr").hasSync)

        // Pressed from the keyboard: Tab reaches it first on the page.
        window.screen.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        const refresh = findChild(window.screen, "refreshButton")
        verify(refresh.activeFocus, "the refresh button comes first")
        keyClick(Qt.Key_Space)
        // The loading view shows, then the new state.
        verify(window.screen.loading)
        verify(findChild(window.screen, "settingsLoading").visible)
        compare(findChild(window.screen, "settingsContent").opacity, 0)
        tryCompare(window.screen, "loading", false)
        verify(findChild(window.screen, "currentActivityBox").visible)
        verify(languageBox(window.screen, "fr").hasSync)
        verify(refresh.activeFocus, "the keyboard stays on the refresh button")
    }

    function test_search_filters_the_languages_only() {
        TestDatabase.insertOperation("en", "muslim", 1, 0, 0)
        TestDatabase.insertOperation("ar", "muslim", 0, 0, 0)
        const window = openScreen()
        const search = findChild(window.screen, "languageSearch")
        compare(search.placeholderText, "Search for language")
        search.forceActiveFocus()
        keyClick(Qt.Key_F)
        keyClick(Qt.Key_R)
        compare(window.screen.langs.map(l => l.abr), ["fr"])
        compare(toArray(findChild(window.screen, "languageFlow").children).filter(b => b.language !== undefined).length, 1)
        compare(window.screen.runningOperation.length, 1)
        compare(window.screen.queuedOperations.length, 1)
        // Arabic names are searched too.
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        verify(TestKeyboard.type("الأردية"))
        compare(window.screen.langs.map(l => l.abr), ["ur"])
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        compare(window.screen.langs.length, 4)
    }

    function test_locale_switch_from_the_drop_down() {
        const window = openScreen()
        const caption = findChild(window.screen, "languageCaption")
        const heading = findChild(window.screen, "settingsHeading")
        compare(caption.text, "EN")
        compare(heading.text, "Settings")

        const steps = [
            { item: "arabicItem", locale: "ar", caption: "AR", heading: "إعدادات",
              items: ["إنجليزي", "عربي"], mirrored: true, refresh: "تحديث", dropDown: "لغة البرنامج: AR" },
            { item: "englishItem", locale: "en", caption: "EN", heading: "Settings",
              items: ["English", "Arabic"], mirrored: false, refresh: "Refresh",
              dropDown: "Language of the program: EN" },
        ]
        for (const step of steps) {
            mouseClick(findChild(window.screen, "languageDropDown"))
            const menu = findChild(window.screen, "languageMenu")
            tryCompare(menu, "opened", true)
            // The menu opens below the button.
            verify(menu.y >= findChild(window.screen, "languageDropDown").height - 1)
            mouseClick(findChild(menu.contentItem, step.item))
            tryCompare(menu, "visible", false)
            compare(SettingsController.locale, step.locale)
            compare(caption.text, step.caption)
            compare(heading.text, step.heading)
            compare([findChild(menu.contentItem, "englishItem").text, findChild(menu.contentItem, "arabicItem").text],
                    step.items)
            // The refresh button sits at the top end corner.
            const refresh = findChild(window.screen, "refreshButton")
            tryVerify(() => (refresh.mapToItem(window.screen, 0, 0).x > window.screen.width / 2) === !step.mirrored,
                      1000, "the refresh button at the top end corner")
            // Icon-only controls are named for screen readers in the UI language.
            compare(refresh.Accessible.name, step.refresh)
            compare(findChild(window.screen, "languageDropDown").Accessible.name, step.dropDown)
        }
    }

    function test_language_boxes_flow_between_280_and_360_pixels_data() {
        return [
            { tag: "narrow", width: 400 },
            { tag: "two a line", width: 700 },
            { tag: "wide", width: 1100 },
            { tag: "very wide", width: 1800 },
        ]
    }

    function test_language_boxes_flow_between_280_and_360_pixels(data) {
        TestDatabase.reset(5)
        const window = openScreen()
        window.anchors.fill = undefined
        window.width = data.width
        window.height = 900
        const flow = findChild(window.screen, "languageFlow")
        const boxes = toArray(flow.children).filter(b => b.language !== undefined)
        compare(boxes.length, 5)
        const perLine = Math.min(5, Math.max(1, Math.floor((data.width - 64 + flow.spacing) / (280 + flow.spacing))))
        // What is wrong with the arrangement, once the flow has settled.
        function problems() {
            for (const box of boxes) {
                if (box.width < 280 || box.width > 360)
                    return "width " + box.width
                if (box.x < 0 || box.x + box.width > flow.width + 0.5)
                    return "outside the line at " + box.x
            }
            const firstLine = boxes.filter(b => b.y === boxes[0].y).length
            return firstLine === perLine ? "" : firstLine + " boxes on the first line"
        }
        tryVerify(() => problems() === "", 1000, data.tag)
    }

    // A library of known sizes in French (3): 1,234 contents for Muslims
    // only, one of them with a 1.5 MiB book; one content shared by both
    // audiences with a 0.5 MiB picture; one for non-Muslims only with a
    // 1 MiB video; and a 0.5 MiB partial download. English has nothing.
    function storeKnownLibrary() {
        const kib = (path, count) => verify(TestFiles.writeBytes(path, "x".repeat(1024), count), path)
        library.clearContents()
        TestFiles.remove("storage")
        TestDatabase.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234)"
                             + " INSERT INTO contents (id, language_id) SELECT 1000 + i, 3 FROM n")
        TestDatabase.execute("INSERT INTO content_categories (subject_category_id, content_id) SELECT 1, id FROM contents")
        const shared = library.addContent(3, true, "Shared", "مشترك")
        TestDatabase.execute("INSERT INTO content_categories (subject_category_id, content_id) VALUES (2, ?)", [shared])
        const nonMuslim = library.addContent(3, false, "Talk", "محاضرة")
        kib("storage/contents/1001/book.pdf", 1536)
        kib("storage/images/" + shared + "/cover.png", 512)
        kib("storage/contents/" + nonMuslim + "/talk.mp4", 1024)
        kib("storage/.partial/next.part", 512)
        return { shared: shared, nonMuslim: nonMuslim }
    }

    // Measures again and waits for the figures of `storageBytes`.
    function measure(storageBytes) {
        DiskUsage.rescan()
        tryVerify(() => DiskUsage.ready && Number(DiskUsage.storageBytes) === storageBytes, 5000,
                  "the storage folder measured at " + storageBytes + " bytes")
    }

    function test_disk_use_of_the_library_data() {
        return [
            { tag: "en", locale: "en", storage: "Storage: 3.5 MB used, %1 free on the disk",
              muslim: "1,235 contents · 2.0 MB", nonMuslim: "2 contents · 1.5 MB",
              muslimName: "French for Muslims: 1,235 contents · 2.0 MB",
              nonMuslimName: "French for non-Muslims: 2 contents · 1.5 MB",
              afterRemoval: "Storage: 2.5 MB used, %1 free on the disk",
              muslimAfter: "1,234 contents · 1.5 MB", nonMuslimAfter: "1 content · 1.0 MB" },
            { tag: "ar", locale: "ar", storage: "التخزين: 3.5 م.بايت مستخدمة، %1 متاحة على القرص",
              muslim: "1,235 محتوى · 2.0 م.بايت", nonMuslim: "2 محتوى · 1.5 م.بايت",
              muslimName: "الفرنسية للمسلمين: 1,235 محتوى · 2.0 م.بايت",
              nonMuslimName: "الفرنسية لغير المسلمين: 2 محتوى · 1.5 م.بايت",
              afterRemoval: "التخزين: 2.5 م.بايت مستخدمة، %1 متاحة على القرص",
              muslimAfter: "1,234 محتوى · 1.5 م.بايت", nonMuslimAfter: "1 محتوى · 1.0 م.بايت" },
        ]
    }

    function test_disk_use_of_the_library(data) {
        SettingsController.updateLocale(data.locale)
        // Both audiences of French downloaded.
        TestDatabase.insertOperation("fr", "muslim", 0, 0, 1)
        TestDatabase.insertOperation("fr", "non-muslim", 0, 0, 1)
        const window = openScreen()
        const french = languageBox(window.screen, "fr")
        const storageLine = findChild(window.screen, "storageLine")
        const storageText = template => template.replace("%1", L10n.formatBytes(DiskUsage.freeBytes))

        const ids = storeKnownLibrary()
        measure(3.5 * 1024 * 1024)
        compare(Bidi.readable(storageLine.text), storageText(data.storage))
        compare(Bidi.readable(storageLine.Accessible.name), storageText(data.storage))
        // The figures followed by themselves: the boxes are the ones shown
        // before, not rebuilt by a read of the store.
        verify(languageBox(window.screen, "fr") === french)
        const usages = [
            { item: findChild(french, "muslimUsage"), text: data.muslim, name: data.muslimName },
            { item: findChild(french, "nonMuslimUsage"), text: data.nonMuslim, name: data.nonMuslimName },
        ]
        for (const usage of usages) {
            verify(usage.item.visible, usage.text)
            compare(Bidi.readable(usage.item.text), usage.text)
            compare(Bidi.readable(usage.item.Accessible.name), usage.name)
        }
        // An audience without anything stored shows no figure.
        const english = languageBox(window.screen, "en")
        verify(!findChild(english, "muslimUsage").visible)
        verify(!findChild(english, "nonMuslimUsage").visible)

        // The shared content removed with its picture, and the partial
        // download gone: both audiences lose it.
        TestDatabase.execute("DELETE FROM contents WHERE id = ?", [ids.shared])
        verify(TestFiles.remove("storage/images/" + ids.shared))
        verify(TestFiles.remove("storage/.partial/next.part"))
        measure(2.5 * 1024 * 1024)
        compare(Bidi.readable(storageLine.text), storageText(data.afterRemoval))
        compare(Bidi.readable(usages[0].item.text), data.muslimAfter)
        compare(Bidi.readable(usages[1].item.text), data.nonMuslimAfter)

        // An audience never downloaded shows no figure, though contents
        // shared with the other audience count for it.
        TestDatabase.execute("DELETE FROM sync_operations WHERE type = 'non-muslim'")
        window.screen.fetchData()
        const refreshed = languageBox(window.screen, "fr")
        verify(findChild(refreshed, "muslimUsage").visible)
        verify(!findChild(refreshed, "nonMuslimUsage").visible, "no figure for an audience never downloaded")

        library.clearContents()
        TestFiles.remove("storage")
        measure(0)
    }

    function test_the_storage_line_while_figures_are_missing_data() {
        return [
            { tag: "measuring, en", locale: "en", ready: false, text: "Storage: Measuring…" },
            { tag: "measuring, ar", locale: "ar", ready: false, text: "التخزين: جارٍ الحساب…" },
            { tag: "free space unknown, en", locale: "en", ready: true, text: "Storage: 2.0 KB used" },
            { tag: "free space unknown, ar", locale: "ar", ready: true, text: "التخزين: 2.0 ك.بايت مستخدمة" },
        ]
    }

    function test_the_storage_line_while_figures_are_missing(data) {
        SettingsController.updateLocale(data.locale)
        const usage = createTemporaryObject(fakeDiskUsageComponent, testCase,
                                            { ready: data.ready, storageBytes: 2048, freeBytes: -1 })
        const window = openScreen()
        window.screen.diskUsage = usage
        compare(Bidi.readable(findChild(window.screen, "storageLine").text), data.text)
    }
}
