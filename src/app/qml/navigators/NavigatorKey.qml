// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls

// A global handle on one page stack. The keys exist for the whole run; a
// section's stack attaches itself to its key when the section is built, so a
// key can be chosen (as the current navigator) before its stack exists.
QtObject {
    // The pane position this key belongs to.
    property int index: -1
    // The attached stack; null while none is (always for the keys of pages
    // without a stack of their own).
    property StackView navigator: null
    readonly property bool attached: navigator !== null
}
