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
    // kept for the next start with its maximized state.
    property rect normalGeometry: openingGeometry
    function noteNormalGeometry() {
        if (visibility === Window.Windowed)
            normalGeometry = Qt.rect(x, y, width, height)
    }
    onXChanged: noteNormalGeometry()
    onYChanged: noteNormalGeometry()
    onWidthChanged: noteNormalGeometry()
    onHeightChanged: noteNormalGeometry()
    function keepGeometry() {
        SettingsController.saveWindowGeometry(normalGeometry, visibility === Window.Maximized)
    }
    onClosing: keepGeometry()
    // A quit that closes no window (the program's --exit-after) keeps it too.
    Connections {
        target: Qt.application
        function onAboutToQuit() {
            root.keepGeometry()
        }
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
