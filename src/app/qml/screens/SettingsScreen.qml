// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// Where the user picks the UI language and the automatic update interval,
// sees the running and the waiting downloads, and queues languages.
//
// The screen shows the store as of its last read: it reads when it is built,
// on the refresh button, on every change of the search text, after a
// language box has queued a download, and whenever the engine takes up an
// operation, finishes one or ends a pass, so what it shows is never stale.
// The running operation's live progress moves by itself in between.
Item {
    id: screen

    // The settings whose UI language the drop-down shows and changes.
    property QtObject controller: SettingsController
    property QtObject store: Store
    property QtObject engine: Engine
    // How much the library takes on the disk; it updates by itself, so the
    // line below follows it without a read of the store.
    property QtObject diskUsage: DiskUsage

    property bool loading: true
    property var langs: []
    // Every language, whatever the search box holds.
    property var allLanguages: []
    property var runningOperation: []
    property var queuedOperations: []
    // Where each language's downloads stand, keyed "languageId/type".
    property var audienceStates: ({})
    property string autoUpdateText: ""
    // A read of the last fetch failed: the screen says the library could not
    // be read rather than show it empty.
    property bool readFailed: false
    // False while a new interval is being stored.
    property bool intervalEditable: true
    readonly property var intervalOptions: ["Never", "7", "8", "9", "10", "11", "12", "13", "14"]
    readonly property alias searchText: searchBox.text
    readonly property string storageText: {
        if (!diskUsage || !diskUsage.ready)
            return L10n.text("Storage: Measuring…", "التخزين: جارٍ الحساب…")
        const used = L10n.formatBytes(diskUsage.storageBytes)
        // A disk whose free space cannot be read: only what is used.
        if (Number(diskUsage.freeBytes) < 0)
            return L10n.compose(L10n.text("Storage: %1 used", "التخزين: %1 مستخدمة"), [used])
        return L10n.compose(L10n.text("Storage: %1 used, %2 free on the disk",
                                      "التخزين: %1 مستخدمة، %2 متاحة على القرص"),
                            [used, L10n.formatBytes(diskUsage.freeBytes)])
    }

    readonly property ThemeData theme: AppTheme.current
    readonly property int pageMargin: 32

    Component.onCompleted: firstStart()

    // The operation the engine ran at the last read (a value, not a
    // binding): a change means that it took one up or finished one.
    property var lastRunningOperationId: -1

    Connections {
        target: screen.engine
        ignoreUnknownSignals: true
        function onPassFinished() {
            screen.fetchData()
        }
        function onProgressChanged() {
            if (Number(screen.engine.runningOperationId) !== Number(screen.lastRunningOperationId))
                screen.fetchData()
        }
        function onRemovalFinished(languageId, muslim, removed) {
            screen.fetchData()
            if (!removed && Navigators.rootNavigator)
                Navigators.rootNavigator.displayInfoBar(
                    "", L10n.text("The contents could not be removed. Please try again.",
                                  "تعذرت إزالة المحتويات. يرجى المحاولة مرة أخرى."),
                    InfoBar.Error)
        }
    }

    // Which language's control has the keyboard ({ languageId, control }),
    // so that it keeps it when the boxes are built again in another order
    // (a download queued or a removal moves the language).
    property var keyboardPlace: null

    Connections {
        target: screen.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() {
            if (!screen)
                return
            const place = screen.languagePlaceOf(screen.Window.window ? screen.Window.window.activeFocusItem : null)
            if (place)
                screen.keyboardPlace = place
        }
    }

    // After a confirmation closes, the control that opened it may be gone.
    Connections {
        target: Navigators.rootNavigator
        ignoreUnknownSignals: true
        function onTopDialogChanged() {
            if (Navigators.rootNavigator && Navigators.rootNavigator.topDialog === null)
                Qt.callLater(screen.restoreKeyboardPlace)
        }
    }

    function languagePlaceOf(item) {
        let control = ""
        for (let node = item; node; node = node.parent) {
            if (node === languageFlow)
                return null
            if (control === "" && node.objectName !== "")
                control = node.objectName
            if (node.parent === languageFlow && node.language !== undefined)
                return { languageId: Number(node.language.id), control: control }
        }
        return null
    }

    // Gives the keyboard back to the same language's control when it was
    // lost (its box rebuilt): a control taken away (a removed audience's
    // button) gives way to its audience's line.
    function restoreKeyboardPlace() {
        const window = screen.Window.window
        if (!keyboardPlace || !window || !screen.visible)
            return
        if (Navigators.rootNavigator && Navigators.rootNavigator.topDialog !== null)
            return
        const current = window.activeFocusItem
        if (current && current.activeFocusOnTab && current.visible)
            return
        let box = null
        for (let i = 0; i < languageFlow.children.length; ++i) {
            const child = languageFlow.children[i]
            if (child.language !== undefined && Number(child.language.id) === keyboardPlace.languageId)
                box = child
        }
        if (!box)
            return
        const fallback = { removeMuslim: "muslimLine", removeNonMuslim: "nonMuslimLine" }
        for (const name of [keyboardPlace.control, fallback[keyboardPlace.control] || "muslimLine"]) {
            const control = findControl(box, name)
            if (control && control.visible && control.enabled) {
                control.forceActiveFocus(Qt.OtherFocusReason)
                return
            }
        }
    }

    function findControl(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findControl(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Shows the loading view while everything is read again, and for a
    // moment even when the reads are instant, so the refresh is seen.
    function firstStart() {
        loading = true
        fetchData()
        loadingPause.restart()
    }

    Timer {
        id: loadingPause
        interval: 50
        onTriggered: screen.loading = false
    }

    function fetchData() {
        lastRunningOperationId = engine ? engine.runningOperationId : -1
        let failed = false
        const read = rows => {
            failed = failed || store.lastReadFailed === true
            return rows
        }
        langs = read(store.getSyncLanguages(searchText))
        allLanguages = searchText === "" ? langs : read(store.getSyncLanguages(""))
        runningOperation = read(store.getRunningSyncOperation())
        queuedOperations = read(store.getQueuedSyncOperations())
        const states = {}
        for (const row of read(store.getAudienceStates()))
            states[row.language_id + "/" + row.type] = row
        audienceStates = states
        const setting = read(store.getUpdateEvery())
        readFailed = failed
        const value = setting.length > 0 ? String(setting[0].value) : "0"
        autoUpdateText = value === "0" ? "Never" : value

        Qt.callLater(restoreKeyboardPlace)
    }

    // A paused download stops after the content it is storing; a resumed one
    // is taken up at once rather than at the next pass.
    function setPaused(operation, pause) {
        if (store.setSyncOperationPaused(operation.id, pause) && !pause && engine)
            engine.schedule()
        fetchData()
    }

    // A queued download that stored nothing goes at once; what it shows next
    // comes from the store either way.
    function cancelDownload(operation) {
        store.cancelSyncOperation(operation.id)
        fetchData()
    }

    // The space that removing a language for one audience frees; negative
    // while it is not known.
    function spaceFreedBy(languageId, isMuslim) {
        if (!diskUsage || !diskUsage.ready)
            return -1
        return Number(diskUsage.bytesFreedByRemoving(languageId, isMuslim, store.keepsAudience(languageId, !isMuslim)))
    }

    // Asks before removing what the library holds of a language for one
    // audience; `name` is the language as the user sees it.
    function askToRemove(languageId, isMuslim, name) {
        // Copied now: the screen may be rebuilt while the dialog is open.
        const engine = screen.engine
        const question = L10n.compose(isMuslim ? L10n.text("Remove %1 for Muslims?", "إزالة %1 للمسلمين؟")
                                               : L10n.text("Remove %1 for non-Muslims?", "إزالة %1 لغير المسلمين؟"),
                                      [name])
        const freed = spaceFreedBy(languageId, isMuslim)
        const details = freed >= 0
                ? L10n.text("%1 will be freed on the disk. It can be downloaded again later.",
                            "سيتم تحرير %1 على القرص. يمكن تنزيلها مرة أخرى لاحقًا.").arg(L10n.formatBytes(freed))
                : L10n.text("It can be downloaded again later.", "يمكن تنزيلها مرة أخرى لاحقًا.")
        const remove = {
            text: L10n.text("Remove", "إزالة"),
            filled: true,
            destructive: true,
            onClicked: () => {
                Navigators.rootNavigator.pop()
                if (engine)
                    engine.removeLanguage(languageId, isMuslim)
            }
        }
        return Navigators.showContentDialog(question, [remove], details)
    }

    // The box keeps its highlighted entry in step with what it shows.
    onAutoUpdateTextChanged: intervalBox.currentIndex = intervalOptions.indexOf(autoUpdateText)

    function chooseInterval(option) {
        intervalEditable = false
        store.updateUpdateEvery(option === "Never" ? "0" : option)
        autoUpdateText = option
        intervalEditable = true
    }

    // Tab may move the focus onto a control below the visible part.
    FocusScroller {
        flickable: scroller
    }

    LoadingScreen {
        objectName: "settingsLoading"
        anchors.fill: parent
        visible: screen.loading
    }

    Flickable {
        id: scroller
        objectName: "settingsContent"
        anchors.fill: parent
        // Faded out rather than hidden while everything is read again: a
        // hidden page would take the keyboard from the refresh button.
        opacity: screen.loading ? 0 : 1
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * screen.pageMargin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: screen.pageMargin
            y: screen.pageMargin
            width: scroller.width - 2 * screen.pageMargin
            spacing: 14

            // The heading, centred, with the refresh button at its end: in
            // the page's flow, so that it covers nothing and comes first to
            // the keyboard.
            RowLayout {
                Layout.fillWidth: true
                spacing: 0

                Item {
                    Layout.preferredWidth: refreshButton.width
                }
                Label {
                    objectName: "settingsHeading"
                    Layout.fillWidth: true
                    text: L10n.text("Settings", "إعدادات")
                    font: screen.theme.typography.titleLarge
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                RefreshButton {
                    id: refreshButton
                }
            }

            ReadErrorNote {
                Layout.fillWidth: true
                visible: screen.readFailed
            }

            RowLayout {
                spacing: 16

                Label {
                    text: L10n.text("Language", "اللغة")
                    font: screen.theme.typography.bodyLarge
                }

                Button {
                    id: languageButton
                    Accessible.onPressAction: clicked()
                    objectName: "languageDropDown"
                    Accessible.name: L10n.text("Language of the program: ", "لغة البرنامج: ")
                                     + String(screen.controller.locale).toUpperCase()
                    padding: 8
                    leftPadding: 14
                    rightPadding: 14
                    hoverEnabled: true
                    background: Rectangle {
                        implicitHeight: 32
                        radius: 4
                        color: languageButton.down ? Qt.rgba(0.5, 0.5, 0.5, 0.22)
                                                   : languageButton.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.14)
                                                                            : Qt.rgba(0.5, 0.5, 0.5, 0.08)
                        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Text {
                            objectName: "languageCaption"
                            text: String(screen.controller.locale).toUpperCase()
                            font: screen.theme.typography.bodyStrong
                            color: languageButton.Universal.foreground
                        }
                        IconGlyph {
                            glyph: "\uf078"
                            size: 14
                            color: languageButton.Universal.foreground
                        }
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    onClicked: languageMenu.open()

                    Menu {
                        id: languageMenu
                        objectName: "languageMenu"
                        y: languageButton.height

                        MenuItem {
                            Accessible.onPressAction: clicked()
                            objectName: "englishItem"
                            text: L10n.text("English", "إنجليزي")
                            font: screen.theme.typography.body
                            onTriggered: screen.controller.updateLocale("en")
                        }
                        MenuItem {
                            Accessible.onPressAction: clicked()
                            objectName: "arabicItem"
                            text: L10n.text("Arabic", "عربي")
                            font: screen.theme.typography.body
                            onTriggered: screen.controller.updateLocale("ar")
                        }
                    }
                }
            }

            Divider { Layout.fillWidth: true }

            Label {
                Layout.fillWidth: true
                text: L10n.text("Program content management", "إدارة محتوى البرنامج")
                font: screen.theme.typography.title
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Label {
                objectName: "storageLine"
                Layout.fillWidth: true
                text: screen.storageText
                font: screen.theme.typography.body
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 12

                Label {
                    text: L10n.text("Automatic content update every", "تحديث تلقائى للمحتوى كل")
                    font: screen.theme.typography.body
                }

                ComboBox {
                    id: intervalBox
                    objectName: "intervalBox"
                    implicitWidth: 120
                    model: screen.intervalOptions
                    displayText: screen.autoUpdateText
                    enabled: screen.intervalEditable
                    hoverEnabled: true
                    font: screen.theme.typography.body
                    onActivated: index => screen.chooseInterval(screen.intervalOptions[index])
                    Accessible.name: L10n.text("Automatic content update every: ", "تحديث تلقائى للمحتوى كل: ")
                                     + displayText

                    contentItem: Text {
                        objectName: "intervalText"
                        leftPadding: 12
                        rightPadding: 12
                        text: intervalBox.displayText
                        font: intervalBox.font
                        color: "white"
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    indicator: IconGlyph {
                        x: intervalBox.mirrored ? 10 : intervalBox.width - width - 10
                        y: (intervalBox.height - height) / 2
                        glyph: "\uf078"
                        size: 14
                        color: "white"
                    }
                    background: Rectangle {
                        implicitWidth: 120
                        implicitHeight: 34
                        radius: 4
                        opacity: intervalBox.enabled ? 1 : 0.6
                        color: intervalBox.down ? screen.theme.accentColor.dark
                                                : intervalBox.hovered ? screen.theme.accentColor.light
                                                                      : screen.theme.accent
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }

                Label {
                    text: L10n.text("days", "ايام")
                    font: screen.theme.typography.body
                }
            }

            Divider { Layout.fillWidth: true }

            LocalSharingSection {
                objectName: "localSharingSection"
                Layout.fillWidth: true
                knownLanguages: screen.allLanguages
            }

            Divider { Layout.fillWidth: true }

            Label {
                Layout.fillWidth: true
                text: L10n.text("Current Activities", "الأنشطة الحالية")
                font: screen.theme.typography.bodyStrong
                horizontalAlignment: Text.AlignLeft
            }

            Rectangle {
                objectName: "currentActivityBox"
                visible: screen.runningOperation.length > 0
                Layout.fillWidth: true
                implicitHeight: currentActivity.implicitHeight + 24
                radius: 8
                color: screen.theme.accent

                ActivityContainer {
                    id: currentActivity
                    objectName: "currentActivity"
                    x: 16
                    y: 12
                    width: parent.width - 32
                    operation: screen.runningOperation.length > 0 ? screen.runningOperation[0] : ({})
                    isCurrent: true
                    engine: screen.engine
                    onPauseToggled: (pause) => screen.setPaused(operation, pause)
                }
            }

            Label {
                objectName: "noActivities"
                visible: screen.runningOperation.length === 0 && !screen.readFailed
                Layout.fillWidth: true
                text: L10n.text("No Activities", "لا يوجد أنشطة")
                font: screen.theme.typography.body
                horizontalAlignment: Text.AlignLeft
            }

            Expander {
                id: queueExpander
                objectName: "queueExpander"
                visible: screen.queuedOperations.length > 0
                Layout.fillWidth: true
                header: L10n.text("In queue Activities", "أنشطة قائمة الانتظار")
                summary: L10n.compose(screen.queuedOperations.length === 1 ? L10n.text("%1 download", "%1 تنزيل")
                                                                          : L10n.text("%1 downloads", "%1 تنزيلات"),
                                      [screen.queuedOperations.length])

                Repeater {
                    model: screen.queuedOperations
                    delegate: ColumnLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 0

                        ActivityContainer {
                            objectName: "queuedActivity"
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            Layout.bottomMargin: 8
                            operation: modelData
                            isCurrent: false
                            engine: screen.engine
                            onPauseToggled: (pause) => screen.setPaused(operation, pause)
                            onCancelRequested: screen.cancelDownload(operation)
                            onRemoveRequested: screen.askToRemove(operation.language_id, operation.type === "muslim",
                                                                  operation.original_name)
                        }
                        Divider { Layout.fillWidth: true }
                    }
                }
            }

            Divider { Layout.fillWidth: true }

            Label {
                Layout.fillWidth: true
                text: L10n.text("Languages", "اللغات")
                font: screen.theme.typography.bodyStrong
                horizontalAlignment: Text.AlignLeft
            }

            TextField {
                id: searchBox
                objectName: "languageSearch"
                Layout.fillWidth: true
                placeholderText: L10n.text("Search for language", "ابحث عن لغة")
                font: screen.theme.typography.body
                horizontalAlignment: Text.AlignLeft
                Accessible.name: placeholderText
                onTextChanged: screen.fetchData()
            }

            Divider { Layout.fillWidth: true }

            // No language is known yet: the first start could not reach the
            // content server. The engine asks again at every pass; Try again
            // asks now.
            ColumnLayout {
                objectName: "noLanguages"
                Layout.fillWidth: true
                visible: !screen.loading && !screen.readFailed && screen.allLanguages.length === 0
                spacing: 10

                Label {
                    objectName: "noLanguagesText"
                    Layout.fillWidth: true
                    text: screen.engine && screen.engine.offline
                          ? L10n.text("The content server cannot be reached; the languages will appear when it answers",
                                      "لا يمكن الوصول إلى خادم المحتوى؛ ستظهر اللغات عندما يستجيب")
                          : L10n.text("The languages have not arrived from the content server yet; they will appear when it answers",
                                      "لم تصل اللغات من خادم المحتوى بعد؛ ستظهر عندما يستجيب")
                    font: screen.theme.typography.body
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                ThemedButton {
                    id: tryAgain
                    objectName: "tryAgainButton"
                    Layout.alignment: Qt.AlignHCenter
                    property bool asking: false
                    enabled: !asking
                    text: asking ? L10n.text("Checking…", "جارٍ التحقق…") : L10n.text("Try again", "أعد المحاولة")
                    buttonStyle: AppTheme.current.defaultButton
                    onClicked: {
                        asking = true
                        if (screen.engine)
                            screen.engine.schedule()
                    }
                    Connections {
                        target: screen.engine
                        ignoreUnknownSignals: true
                        function onPassFinished() {
                            tryAgain.asking = false
                        }
                    }
                }
            }

            Flow {
                id: languageFlow
                objectName: "languageFlow"
                Layout.fillWidth: true
                spacing: 12

                // As many boxes side by side as fit at 280 pixels or more,
                // stretched to share the line, but never wider than 360.
                readonly property int perLine: Math.max(1, Math.floor((width + spacing) / (280 + spacing)))
                readonly property real boxWidth: Math.min(360, Math.max(0, (width - (perLine - 1) * spacing) / perLine))

                Repeater {
                    model: screen.langs
                    delegate: LanguageStatusContainer {
                        required property var modelData
                        width: languageFlow.boxWidth
                        language: modelData
                        audienceStates: ({ "muslim": screen.audienceStates[modelData.id + "/muslim"],
                                           "non-muslim": screen.audienceStates[modelData.id + "/non-muslim"] })
                        store: screen.store
                        engine: screen.engine
                        onRefresh: screen.fetchData()
                        onRemoveRequested: (isMuslim) => screen.askToRemove(
                                               language.id, isMuslim, localName || L10n.textOf(language.original_name))
                    }
                }
            }
        }
    }

    component RefreshButton: RoundButton {
        id: button
        Accessible.onPressAction: clicked()
        objectName: "refreshButton"
        Accessible.name: L10n.text("Refresh", "تحديث")
        focusPolicy: Qt.StrongFocus
        Layout.alignment: Qt.AlignTop
        implicitWidth: 52
        implicitHeight: 52
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: Accessible.name
        background: Rectangle {
            radius: width / 2
            color: button.down ? Qt.rgba(0.5, 0.5, 0.5, 0.2)
                               : button.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.1) : "transparent"
            border.width: button.visualFocus ? 2 : 0
            border.color: screen.theme.accent
        }
        contentItem: IconGlyph {
            glyph: "\uf021"
            size: 30
            color: screen.theme.accent
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        onClicked: screen.firstStart()
    }
}
