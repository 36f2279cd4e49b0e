// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// The arrow over the top start corner of a full page (the PDF and media
// pages): it points toward the start side of the text direction, sits 20 from
// the start edge and 15 from the top, and pops the section's stack. Place it
// as a direct child of the page; `color` is black over light pages, white over
// the media page's black box.
AbstractButton {
    id: arrow
    Accessible.onPressAction: clicked()

    property color color: "black"
    // Escape goes back too, unless the page has a use of its own for it at
    // the moment (leaving full screen). A field that uses Escape itself claims
    // it first (Keys.onShortcutOverride).
    property bool escapeGoesBack: true

    anchors.top: parent ? parent.top : undefined
    anchors.left: parent ? parent.left : undefined
    anchors.topMargin: 15
    anchors.leftMargin: 20
    width: 40
    height: 40
    z: 10
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: L10n.text("Back", "رجوع")
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: Accessible.name

    // What going back does on this page, when not the section's pop.
    property var goBack: null

    onClicked: goBack ? goBack() : Navigators.popCurrent()

    // The keys of going back in desktop programs; only while the page is shown.
    Shortcut {
        sequences: [StandardKey.Back]
        enabled: arrow.visible && arrow.enabled
        onActivated: arrow.clicked()
    }
    Shortcut {
        sequence: "Escape"
        enabled: arrow.visible && arrow.enabled && arrow.escapeGoesBack
        onActivated: arrow.clicked()
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    contentItem: IconGlyph {
        // The left arrow, turned to the right in right-to-left layouts.
        glyph: arrow.mirrored ? "\uf061" : "\uf060"
        size: 40
        color: arrow.color
    }

    background: Rectangle {
        radius: 6
        color: "transparent"
        border.width: arrow.visualFocus ? 2 : 0
        border.color: arrow.color
    }
}
