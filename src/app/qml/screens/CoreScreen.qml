// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo
import "../components/language_components/listing_page.js" as ListingPage

// The only page of the window. It runs the startup: the splash view covers
// everything while the engine verifies the database and refreshes the
// reference tables, so no screen reads the store before that; then the
// navigation frame opens, or the welcome dialog on a first start, or the error
// dialog. It starts the synchronization loop whatever the outcome.
//
// It is built once per run and never rebuilt: a change of UI language only
// re-evaluates the texts' bindings, so its state survives.
Item {
    id: core

    // The settings the Settings page is given.
    property QtObject controller: SettingsController
    // The engine facade and the store; tests hand in their own.
    property QtObject engine: Engine
    property QtObject store: Store
    // The desktop's notifications, for a download that ends while the
    // window is not in front.
    property QtObject notifier: DesktopNotifications

    // While set, the splash view is shown instead of the navigation frame.
    property bool loading: true
    // Set once the startup has started the synchronization loop.
    property bool initialised: false
    property int _currentPage: 0
    // The startup's outcome has been handled (it is handled once).
    property bool startupHandled: false
    // The frame's page of the library search, after the pane's six; built
    // when first opened, then kept with its query and results.
    readonly property int librarySearchPage: 6
    property bool librarySearchBuilt: false
    // Where the library search goes back to: the page shown before it, whose
    // stack stays as it was.
    property int pageBeforeSearch: 0
    // The control that had the keyboard there, which gets it back.
    property Item focusBeforeSearch: null

    state: "Starting"
    states: [
        State { name: "Starting" },
        State { name: "Welcome" },
        State { name: "Ready" },
        State { name: "Failed" }
    ]

    // The pane items, in pane order: three sections, then three pages. The
    // titles are functions, so the list itself never changes with the UI
    // language and the pane keeps its items; only their texts follow.
    readonly property var paneItems: [
        { title: () => L10n.text("Home Page", "الرئيسة"), glyph: "\uf015" },
        { title: () => L10n.text("Discover Islam", "تعرف على الإسلام"), glyph: "\uf687" },
        { title: () => L10n.text("Learn about your religion", "تعلم دينك"), glyph: "\uf518" },
        { title: () => L10n.text("Settings", "إعدادات"), glyph: "\uf013" },
        { title: () => L10n.text("User Manual", "دليل المستخدم"), glyph: "\uf5da" },
        { title: () => L10n.text("About Us", "نبذة عنا"), glyph: "\uf05a" }
    ]

    LogWriter {
        id: log
    }

    SplashScreen {
        objectName: "splash"
        anchors.fill: parent
        visible: core.loading
        engine: core.engine
    }

    // The frame is built only once the startup is over: the section bodies
    // read the store as soon as they exist.
    Loader {
        id: frameLoader
        objectName: "frameLoader"
        anchors.fill: parent
        active: !core.loading
        sourceComponent: NavigationFrame {
            objectName: "navigationFrame"
            items: core.paneItems
            currentIndex: core._currentPage
            unlistedTitle: L10n.text("Search the library", "ابحث في المكتبة")
            onItemSelected: index => core.selectPage(index)
            // Nothing typed: the page opens as it was left.
            onSearchRequested: text => core.openLibrarySearch(text.length > 0 ? text : undefined)

            StackLayout {
                anchors.fill: parent
                currentIndex: core._currentPage

                // The sections keep their stacks while another item is shown.
                Home {}
                DiscoverIslam {}
                LearnIslam {}
                // The pages are built afresh each time they are selected, and
                // stay while the library search is over them.
                Loader {
                    active: core.shows(3)
                    sourceComponent: SettingsScreen {
                        objectName: "settingsScreen"
                        controller: core.controller
                    }
                }
                Loader {
                    active: core.shows(4)
                    sourceComponent: UserManualScreen {}
                }
                Loader {
                    active: core.shows(5)
                    sourceComponent: AboutScreen {}
                }
                Loader {
                    active: core.librarySearchBuilt
                    sourceComponent: LibrarySearch {}
                }
            }
        }
    }

    // A quiet line while the content server does not answer: what shows is
    // what was downloaded before. It goes once a later pass reaches the
    // server.
    Rectangle {
        id: offlineNote
        objectName: "offlineNote"
        visible: !core.loading && core.engine !== null && core.engine.offline === true
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 12
        width: offlineRow.implicitWidth + 24
        height: offlineRow.implicitHeight + 10
        radius: height / 2
        color: Qt.rgba(0.38, 0.37, 0.36, 0.9)
        Accessible.role: Accessible.StatusBar
        Accessible.name: offlineText.text

        Row {
            id: offlineRow
            anchors.centerIn: parent
            spacing: 8
            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                // A plug, unplugged.
                glyph: "\uf1e6"
                size: 14
                color: "white"
            }
            Text {
                id: offlineText
                objectName: "offlineText"
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.text("Offline: showing downloaded content", "غير متصل: يُعرض المحتوى المنزَّل")
                font: AppTheme.current.typography.body
                color: "white"
            }
        }
    }

    // Runs once the window around it is complete, so the root navigator is
    // in place for the dialogs.
    Component.onCompleted: Qt.callLater(firstShown)

    function firstShown() {
        log.write("CORE SCREEN STARTED")
        setCurrentPage(0)
        // Not awaited: the startup reports back through startupFinished.
        intitialize()
    }

    Connections {
        target: core.engine
        ignoreUnknownSignals: true

        function onStartupFinished(state) {
            core.finishStartup(state)
        }
        function onDownloadCompleted(languageId, muslim, contents) {
            core.announceReady(languageId, muslim, contents)
        }
        // A startup that ended without a report must still end the splash
        // view's wait: treat it as failed.
        function onStartingChanged() {
            if (!core.engine.starting)
                Qt.callLater(() => {
                    if (!core.startupHandled)
                        core.finishStartup(Engine.Error)
                })
        }
    }

    // A download has finished: a notice says the language is ready to read
    // and opens its listing; the desktop says it too when the window is not
    // in front.
    function announceReady(languageId, muslim, contents) {
        const language = store.getDownloadedLanguages("").find(row => Number(row.id) === Number(languageId))
        if (!language || !Navigators.rootNavigator)
            return
        const message = L10n.compose(L10n.text("%1 (%2) is ready: %3 contents", "%1 (%2) جاهزة للقراءة: %3 محتوى"), [
            L10n.languageName(language),
            muslim ? L10n.text("Muslims", "المسلمون") : L10n.text("Non-Muslims", "غير المسلمين"),
            Number(contents).toLocaleString(Qt.locale("en"), "f", 0)
        ])
        const bar = Navigators.rootNavigator.displayInfoBar("", message, InfoBar.Success)
        if (bar) {
            bar.duration = 10000
            bar.actionText = L10n.text("Open", "فتح")
            bar.actionTriggered.connect(() => core.openReadyListing(language, muslim))
        }
        if (!core.Window.active && notifier)
            notifier.show(Qt.application.displayName, message)
    }

    // The listing of a language that is ready, in its audience's section.
    function openReadyListing(language, muslim) {
        if (state !== "Ready")
            return
        const index = muslim ? Navigators.learnIslamNavigator.index : Navigators.discoverIslamNavigator.index
        selectPage(index)
        ListingPage.openListing(Navigators.navigators[index], language, muslim)
    }

    // A screen asked for another pane item (the section pages' way to
    // Settings when no language is downloaded yet).
    Connections {
        target: Navigators
        function onPageRequested(index) {
            if (core.state === "Ready")
                core.selectPage(index)
        }
    }

    // Ctrl+K, from any page, a content or a document over it included; not
    // while a dialog waits for an answer.
    Shortcut {
        sequence: "Ctrl+K"
        context: Qt.ApplicationShortcut
        enabled: core.state === "Ready" && !(Navigators.rootNavigator && Navigators.rootNavigator.topDialog)
        onActivated: core.openLibrarySearch(undefined)
    }

    Connections {
        target: Navigators
        function onLibrarySearchRequested(text) {
            core.openLibrarySearch(text)
        }
        function onLibrarySearchLeft() {
            core.closeLibrarySearch()
        }
    }

    // Shows the library search page with its box taking the keyboard; `text`
    // (when given) replaces the query. From a content opened from the
    // results, the results come back.
    function openLibrarySearch(text) {
        if (state !== "Ready")
            return
        librarySearchBuilt = true
        if (_currentPage === librarySearchPage) {
            // Over a content opened from the results: a new search over it,
            // starting from the last query, so that Escape comes back to it.
            const stack = Navigators.librarySearchNavigator.navigator
            const top = stack ? stack.currentItem : null
            if (top && top.searchField === undefined)
                stack.push(Qt.resolvedUrl("LibrarySearchScreen.qml"),
                           { objectName: "librarySearchScreen", initialQuery: lastLibraryQuery(stack) })
        } else {
            pageBeforeSearch = _currentPage
            focusBeforeSearch = core.Window.window ? core.Window.window.activeFocusItem : null
            setCurrentPage(librarySearchPage)
        }
        Navigators.librarySearchShown(text)
    }

    // The query of the search page nearest the top of the search's stack.
    function lastLibraryQuery(stack) {
        for (let i = stack.depth - 1; i >= 0; --i) {
            const page = stack.get(i, StackView.DontLoad)
            if (page && page.searchField !== undefined)
                return page.searchField.text
        }
        return ""
    }

    // Back from the library search to the page shown before it, as it was.
    function closeLibrarySearch() {
        if (_currentPage !== librarySearchPage)
            return
        setCurrentPage(pageBeforeSearch)
        // A hidden field keeps the keyboard unless another item takes it:
        // the control that had it, else the frame (no control of the page).
        if (focusBeforeSearch && focusBeforeSearch.parent && focusBeforeSearch.visible)
            focusBeforeSearch.forceActiveFocus()
        else if (frameLoader.item)
            frameLoader.item.forceActiveFocus()
        focusBeforeSearch = null
    }

    // Whether the page at `index` is shown, or under the library search.
    function shows(index) {
        return _currentPage === index || (_currentPage === librarySearchPage && pageBeforeSearch === index)
    }

    function setCurrentPage(index) {
        _currentPage = index
        Navigators.currentNavigator = Navigators.navigators[index]
    }

    // Selecting a pane item: the section left behind goes back to its first
    // page, so it reopens on its section page.
    function selectPage(index) {
        Navigators.popToFirst(Navigators.navigators[_currentPage])
        // From the library search, the section under it was left too.
        if (_currentPage === librarySearchPage)
            Navigators.popToFirst(Navigators.navigators[pageBeforeSearch])
        setCurrentPage(index)
    }

    function intitialize() {
        try {
            engine.startupSync()
        } catch (error) {
            log.write("CORE SCREEN STARTUP FAILED: " + error)
            finishStartup(Engine.Error)
        }
    }

    function finishStartup(startupState) {
        if (startupHandled)
            return
        startupHandled = true
        try {
            if (startupState === Engine.SyncOperations) {
                loading = false
                state = "Ready"
            } else if (startupState === Engine.NoSyncOperations) {
                firstStartStep()
            } else {
                errorStep()
            }
        } catch (error) {
            // Whatever went wrong, the user must not be left on the splash
            // view without a word.
            log.write("CORE SCREEN STARTUP FAILED: " + error)
            if (state !== "Failed")
                errorStep()
        }
        try {
            engine.schedule()
        } catch (error) {
            log.write("CORE SCREEN SCHEDULE FAILED: " + error)
        }
        initialised = true
    }

    function errorStep() {
        loading = true
        state = "Failed"
        Navigators.showContentDialog("An error has occured")
    }

    readonly property Component welcomeDialogComponent: Component {
        WelcomeDialog {
            onFullVersionClicked: core.chooseFullVersion()
            onLiteVersionClicked: core.chooseLiteVersion()
        }
    }

    function firstStartStep() {
        setCurrentPage(3)
        state = "Welcome"
        Navigators.rootNavigator.showDialog(welcomeDialogComponent)
    }

    function chooseLiteVersion() {
        Navigators.rootNavigator.pop()
        loading = false
        state = "Ready"
    }

    // Queues every language for both audiences before the frame shows, so
    // the Settings page lists them at once.
    function chooseFullVersion() {
        if (!initialised)
            return
        Navigators.rootNavigator.pop()
        store.startFullVersion()
        engine.schedule()
        loading = false
        state = "Ready"
    }
}
