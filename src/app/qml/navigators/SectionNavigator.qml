import QtQuick
import QtQuick.Controls
import Vexalo

// The page stack of one browsing section, attached to its navigator key for
// as long as it exists, so that pushWidget(currentNavigator, ...) reaches it.
// It starts with the page its router gives for the initial route "/"; covered
// pages stay alive underneath.
StackView {
    id: stack

    required property NavigatorKey key
    property SectionRouter router: null

    initialItem: router ? router.generateRoute("/") : null

    Component.onCompleted: key.navigator = stack
    Component.onDestruction: {
        if (key.navigator === stack)
            key.navigator = null
    }
}
