pragma Singleton
import QtQuick
import QtQuick.Controls
// No import of the module itself: a singleton that imports its own module
// depends on the module's other singletons, which would make a cycle.

// How every screen reaches the navigation stacks and the window-level dialogs.
// Pages are pushed onto the selected section's stack:
//   Navigators.pushWidget(Navigators.currentNavigator, listingComponent, { language: row })
// and confirmations are asked through the root navigator:
//   Navigators.showContentDialog(text, [{ text: "Download", filled: true, onClicked: ... }])
QtObject {
    id: module

    // The window-level host of dialogs and info bars (a RootNavigator); MyApp
    // places it.
    property Item rootNavigator: null

    readonly property NavigatorKey homeNavigator: NavigatorKey { index: 0 }
    readonly property NavigatorKey discoverIslamNavigator: NavigatorKey { index: 1 }
    readonly property NavigatorKey learnIslamNavigator: NavigatorKey { index: 2 }
    // The pages below have no stack; their keys keep the list aligned with the pane.
    readonly property NavigatorKey settingsNavigator: NavigatorKey { index: 3 }
    readonly property NavigatorKey userManualNavigator: NavigatorKey { index: 4 }
    readonly property NavigatorKey aboutNavigator: NavigatorKey { index: 5 }

    // In pane order: the index of a key is the index of its pane item.
    readonly property list<NavigatorKey> navigators: [
        homeNavigator, discoverIslamNavigator, learnIslamNavigator,
        settingsNavigator, userManualNavigator, aboutNavigator
    ]

    // The key of the selected pane item: where the browsing screens push.
    property NavigatorKey currentNavigator: null

    // Pushes `page` (a Component, a URL or an Item) onto the stack of `key`.
    // The covered pages stay alive underneath. Returns nothing: the caller
    // does not wait for the page to be popped.
    function pushWidget(key, page, properties) {
        if (!key || !key.navigator) {
            console.error("pushWidget: no stack is shown for this navigator")
            return
        }
        key.navigator.push(page, properties || {})
    }

    // Asks the core screen to select the pane item at `index`.
    signal pageRequested(int index)

    // Selects the Settings page, as its pane item would.
    function openSettings() {
        pageRequested(settingsNavigator.index)
    }

    // Pops the top page of the selected section's stack (a page's back arrow).
    function popCurrent() {
        const key = currentNavigator
        if (key && key.navigator && key.navigator.depth > 1)
            key.navigator.pop()
    }

    // Pops the stack of `key` back to its first page; a key without a stack
    // pops nothing.
    function popToFirst(key) {
        if (key && key.navigator && key.navigator.depth > 1)
            key.navigator.pop(null, StackView.Immediate)
    }

    // A modal confirmation over the whole window: `message` as its title,
    // "Cancel" first, then the caller's actions ({ text, onClicked, filled }),
    // each of which closes the dialog itself (rootNavigator.pop()). Returns at
    // once, with the dialog for callers that want to watch it.
    function showContentDialog(message, actions) {
        return rootNavigator.showContentDialog(message, actions)
    }
}
