// SPDX-License-Identifier: GPL-3.0-or-later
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
        keyboardFollowsPage = isWithin(Window.activeFocusItem, stack)
        if (!busy)
            giveKeyboardToPage()
    }
    onBusyChanged: {
        if (!busy)
            giveKeyboardToPage()
    }
    function isWithin(item, ancestor) {
        while (item && item !== ancestor)
            item = item.parent
        return !!item
    }
    function giveKeyboardToPage() {
        const page = currentItem
        const follows = keyboardFollowsPage
        keyboardFollowsPage = false
        if (!follows || !page)
            return
        page.forceActiveFocus()
        // A page that kept no control of its own hands the keyboard to its
        // first one.
        const first = Window.activeFocusItem === page ? page.nextItemInFocusChain(true) : null
        if (first && isWithin(first, page))
            first.forceActiveFocus()
    }

    Component.onCompleted: key.navigator = stack
    Component.onDestruction: {
        if (key.navigator === stack)
            key.navigator = null
    }
}
