// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The library search page has no pane item (the pane's search field and
    // Ctrl+K open it) but a stack of its own, after the pane's pages.
    readonly property NavigatorKey librarySearchNavigator: NavigatorKey { index: 6 }

    // In pane order: the index of a key is the index of its pane item; the
    // library search comes last.
    readonly property list<NavigatorKey> navigators: [
        homeNavigator, discoverIslamNavigator, learnIslamNavigator,
        settingsNavigator, userManualNavigator, aboutNavigator, librarySearchNavigator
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

    // Asks the core screen for the library search page, over whatever is
    // shown; `text` (when given) replaces its query.
    signal librarySearchRequested(var text)
    // Asks the core screen to go back from the library search page to where
    // the user was.
    signal librarySearchLeft()
    // The library search page is shown and its box is to take the keyboard;
    // `text` as for librarySearchRequested.
    signal librarySearchShown(var text)

    function openLibrarySearch(text) {
        librarySearchRequested(text)
    }
    function closeLibrarySearch() {
        librarySearchLeft()
    }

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
    // `details` (optional) in smaller type under it, "Cancel" first, then the
    // caller's actions ({ text, onClicked, filled }), each of which closes the
    // dialog itself (rootNavigator.pop()). Returns at once, with the dialog
    // for callers that want to watch it.
    function showContentDialog(message, actions, details) {
        return rootNavigator.showContentDialog(message, actions, details)
    }
}
