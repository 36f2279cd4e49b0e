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

    width: 1280
    height: 800
    minimumWidth: 480
    minimumHeight: 500
    visible: true
    title: "Vexalo Desktop"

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
