import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import Vexalo

// The root view. Everything below follows the settings through bindings: a
// change of the UI language re-lays out and re-labels the whole tree at once.
ApplicationWindow {
    id: root

    readonly property ThemeData theme: AppTheme.current

    width: 1280
    height: 800
    minimumWidth: 800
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

    // Until the core screen takes this place, the splash view covers the window.
    SplashScreen {
        anchors.fill: parent
    }
}
