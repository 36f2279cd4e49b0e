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

    // A page opened or uncovered while the keyboard was in the stack (Enter
    // on a card, Escape back) takes the keyboard once it is in place: the
    // control it had last, or its first one. Otherwise the keyboard stays
    // with the page that went out of sight, and Tab starts again at the
    // window's first control.
    property bool keyboardFollowsPage: false
    onCurrentItemChanged: {
        keyboardFollowsPage = isWithinStack(Window.activeFocusItem)
        if (!busy)
            giveKeyboardToPage()
    }
    onBusyChanged: {
        if (!busy)
            giveKeyboardToPage()
    }
    function isWithinStack(item) {
        while (item && item !== stack)
            item = item.parent
        return item === stack
    }
    function giveKeyboardToPage() {
        const page = currentItem
        const follows = keyboardFollowsPage
        keyboardFollowsPage = false
        if (!follows || !page)
            return
        page.forceActiveFocus()
        if (Window.activeFocusItem !== page)
            return
        let first = page.nextItemInFocusChain(true)
        let up = first
        while (up && up !== page)
            up = up.parent
        if (first && up === page)
            first.forceActiveFocus()
    }

    Component.onCompleted: key.navigator = stack
    Component.onDestruction: {
        if (key.navigator === stack)
            key.navigator = null
    }
}
