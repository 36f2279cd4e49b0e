// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import Vexalo

// The root view. Everything below follows the settings through bindings: a
// change of the UI language re-lays out and re-labels the whole tree at once.
ApplicationWindow {
    id: root

    readonly property ThemeData theme: AppTheme.current
    // The synchronization engine the core screen drives; tests hand in their own.
    property QtObject engine: Engine

    // Where the window was left, or a size that fits the screen; see
    // SettingsController.windowGeometry.
    readonly property rect openingGeometry: SettingsController.windowGeometry()
    x: openingGeometry.x
    y: openingGeometry.y
    width: openingGeometry.width
    height: openingGeometry.height
    minimumWidth: 480
    minimumHeight: 500
    visible: true
    visibility: SettingsController.windowMaximized() ? Window.Maximized : Window.Windowed
    title: "Vexalo Desktop"

    // The window's last place while it was neither maximized nor full screen,
    // kept for the next start with whether it was last shown maximized. A
    // hidden (closed) or minimized window keeps what it was before, so that
    // the quit that follows a close does not undo what the close kept.
    property rect normalGeometry: openingGeometry
    property bool shownMaximized: SettingsController.windowMaximized()
    function noteNormalGeometry() {
        if (visibility === Window.Windowed)
            normalGeometry = Qt.rect(x, y, width, height)
    }
    onXChanged: noteNormalGeometry()
    onYChanged: noteNormalGeometry()
    onWidthChanged: noteNormalGeometry()
    onHeightChanged: noteNormalGeometry()
    onVisibilityChanged: {
        if (visibility === Window.Maximized || visibility === Window.Windowed)
            shownMaximized = visibility === Window.Maximized
        noteNormalGeometry()
    }
    function keepGeometry() {
        SettingsController.saveWindowGeometry(normalGeometry, shownMaximized)
    }
    // Every way out passes here: the close button and Ctrl+Q close the
    // window; --exit-after, the system's request to end (SIGTERM) and the
    // desktop's log-out quit without closing it.
    onClosing: keepGeometry()
    Connections {
        target: Qt.application
        function onAboutToQuit() {
            root.keepGeometry()
        }
    }
    // Also while a dialog is open: the welcome dialog is modal, and quitting
    // is always allowed.
    Shortcut {
        sequences: [StandardKey.Quit]
        context: Qt.ApplicationShortcut
        onActivated: root.close()
    }

    locale: Qt.locale(L10n.localeName)
    // Set on the window, the mirroring reaches its content, its overlay and
    // with it every popup and dialog.
    LayoutMirroring.enabled: L10n.isRightToLeft
    LayoutMirroring.childrenInherit: true

    font: theme.font
    Universal.theme: theme.isDark ? Universal.Dark : Universal.Light
    Universal.accent: theme.accent

    LogWriter {
        id: log
    }

    Component.onCompleted: log.write("MYAPP STARTED")

    // The only page. Built once: a change of the settings reaches it through
    // bindings, so its startup runs once per run.
    CoreScreen {
        id: coreScreen
        objectName: "coreScreen"
        anchors.fill: parent
        controller: SettingsController
        engine: root.engine
    }

    // Above the page: the host of the window's dialogs and info bars.
    RootNavigator {
        objectName: "rootNavigator"
        anchors.fill: parent
    }
}
