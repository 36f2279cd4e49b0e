// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// The search part of the PDF page's toolbar: the field, where the reader is
// among the hits, and the buttons to the hit before and after. Enter goes to
// the next hit, Shift+Enter to the one before, Escape clears the search.
RowLayout {
    id: bar

    // The PdfViewerPage.
    required property Item page
    required property PdfSearch search
    readonly property alias field: searchField

    spacing: 4

    TextField {
        id: searchField
        objectName: "searchField"
        Layout.preferredWidth: 220
        enabled: page.loaded
        placeholderText: L10n.text("Search in document", "البحث في المستند")
        selectByMouse: true
        Accessible.name: placeholderText
        onTextChanged: bar.search.type(text)
        // Enter: next hit; Shift+Enter: the one before.
        Keys.onReturnPressed: (event) => event.modifiers & Qt.ShiftModifier ? page.previousHit() : page.nextHit()
        Keys.onEnterPressed: (event) => event.modifiers & Qt.ShiftModifier ? page.previousHit() : page.nextHit()
        // Escape is the field's own here, not the page's way back.
        Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Escape
        Keys.onEscapePressed: {
            page.search("")
            page.view.forceActiveFocus()
        }
    }
    Label {
        objectName: "hitLabel"
        Layout.minimumWidth: 72
        horizontalAlignment: Text.AlignHCenter
        font: AppTheme.current.typography.body
        Accessible.role: Accessible.StaticText
        // Named even while empty, as screen readers list it.
        Accessible.name: text.length > 0 ? text : L10n.text("Search results", "نتائج البحث")
        text: page.hitCount > 0
              ? L10n.text((page.currentHit + 1) + " of " + page.hitCount,
                          (page.currentHit + 1) + " من " + page.hitCount)
              : page.view.searchString.length > 0 ? L10n.text("No results", "لا توجد نتائج") : ""
    }
    PdfToolButton {
        objectName: "previousHitButton"
        glyph: "\uf106"
        name: L10n.text("Previous result", "النتيجة السابقة")
        enabled: page.hitCount > 0
        onClicked: page.previousHit()
    }
    PdfToolButton {
        objectName: "nextHitButton"
        glyph: "\uf107"
        name: L10n.text("Next result", "النتيجة التالية")
        enabled: page.hitCount > 0
        onClicked: page.nextHit()
    }
}
