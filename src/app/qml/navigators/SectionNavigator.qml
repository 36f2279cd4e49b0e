import QtQuick
import QtQuick.Controls
import Vexalo

// The page stack of one browsing section, attached to its navigator key for
// as long as it exists, so that pushWidget(currentNavigator, ...) reaches it.
// Covered pages stay alive underneath.
StackView {
    id: stack

    required property NavigatorKey key

    Component.onCompleted: key.navigator = stack
    Component.onDestruction: {
        if (key.navigator === stack)
            key.navigator = null
    }
}
