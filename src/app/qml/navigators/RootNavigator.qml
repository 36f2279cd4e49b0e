// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// The top navigator of the window: it opens dialogs above everything, closes
// the topmost one on pop(), and shows the short-lived info bars. It covers the
// window; dialogs and info bars live in the window's overlay, so they stay
// above the pages and follow the window's mirroring.
Item {
    id: root

    // Open dialogs, the topmost last.
    property var dialogs: []
    readonly property var topDialog: dialogs.length > 0 ? dialogs[dialogs.length - 1] : null
    property var infoBars: []

    // The screens' helpers for pictures, attachments and sharing.
    UiUtilsHost {}

    Component.onCompleted: Navigators.rootNavigator = root
    Component.onDestruction: {
        if (Navigators.rootNavigator === root)
            Navigators.rootNavigator = null
    }

    // Opens a dialog made from `component` with the given properties and
    // returns it without waiting for it to close. The dialog is destroyed
    // once closed. Dialogs and bars show in the window's overlay but belong
    // to this item, so they go with it.
    function showDialog(component, properties) {
        const dialog = component.createObject(root, properties || {})
        if (!dialog) {
            console.error("RootNavigator: the dialog could not be created:", component.errorString())
            return null
        }
        dialog.closed.connect(() => {
            // A dialog closing because the navigator is going away goes with it.
            if (!root)
                return
            root.forget(dialog)
            dialog.destroy()
        })
        dialogs = dialogs.concat([dialog])
        dialog.open()
        return dialog
    }

    readonly property Component contentDialogComponent: Component {
        ContentDialog {}
    }

    // The shared confirmation: `message` as the title, `details` (if any)
    // under it, a red "Cancel" first, then the caller's actions ({ text,
    // onClicked, filled }), each of which closes the dialog itself with pop().
    function showContentDialog(message, actions, details) {
        return showDialog(contentDialogComponent, {
            title: message,
            message: details || "",
            widthFactor: 0.3,
            cancelButton: true,
            actions: actions || []
        })
    }

    // Closes the topmost dialog; `result` becomes its returnValue.
    function pop(result) {
        const dialog = topDialog
        if (!dialog)
            return
        forget(dialog)
        if (result !== undefined)
            dialog.returnValue = result
        dialog.close()
    }

    function forget(dialog) {
        if (dialogs.indexOf(dialog) >= 0)
            dialogs = dialogs.filter(d => d !== dialog)
    }

    // F6 takes the keyboard to the newest bar that has an action; F6 again
    // goes on to the next older one, then back to where it was. Escape, the
    // action or the bar's closing gives it back too.
    Shortcut {
        sequence: "F6"
        enabled: root.infoBars.length > 0
        onActivated: {
            const shown = root.shownInfoBars()
            let from = shown.length
            let returnTo = null
            for (let i = 0; i < shown.length; ++i) {
                if (shown[i].hasKeyboard) {
                    from = i
                    returnTo = shown[i].keyboardReturn
                    shown[i].keyboardReturn = null
                }
            }
            for (let i = from - 1; i >= 0; --i) {
                if (shown[i].takeKeyboard(returnTo !== null ? returnTo : undefined))
                    return
            }
            if (returnTo)
                returnTo.forceActiveFocus(Qt.ShortcutFocusReason)
        }
    }

    readonly property Component infoBarComponent: Component {
        InfoBar {}
    }

    // At most this many bars show at once, one above the other; the rest
    // wait for a place, in the order they came.
    readonly property int shownInfoBarLimit: 3
    readonly property real infoBarSpacing: 8

    function shownInfoBars() {
        return infoBars.filter(b => !b.waiting)
    }

    // The first bars that came are shown, the newest of them lowest and the
    // older ones above it; the others wait out of sight.
    function stackInfoBars() {
        infoBars.forEach((bar, index) => bar.waiting = index >= shownInfoBarLimit)
        const shown = shownInfoBars()
        let offset = 0
        for (let i = shown.length - 1; i >= 0; --i) {
            shown[i].stackOffset = offset
            offset += shown[i].height + infoBarSpacing
        }
    }

    // Shows a notice, or keeps it waiting for a place; returns the bar.
    function displayInfoBar(title, message, severity) {
        const bar = infoBarComponent.createObject(root, {
            title: title,
            message: message,
            severity: severity === undefined ? InfoBar.Success : severity
        })
        if (!bar)
            return null
        bar.closed.connect(() => {
            if (!root)
                return
            root.infoBars = root.infoBars.filter(b => b !== bar)
            bar.destroy()
            root.stackInfoBars()
        })
        bar.heightChanged.connect(() => {
            if (root)
                root.stackInfoBars()
        })
        infoBars = infoBars.concat([bar])
        stackInfoBars()
        bar.open()
        return bar
    }
}
