// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// A one-line search field; under it, while `noResults` is set, the note that
// the search found nothing. Each change of the text is reported at once
// (textChanged): no delay, no minimum length.
Column {
    id: box

    property alias text: field.text
    property alias placeholderText: field.placeholderText
    // The text is not empty and the search found nothing.
    property bool noResults: false

    spacing: 8

    TextField {
        id: field
        objectName: "searchField"
        width: box.width
        font: AppTheme.current.typography.body
        horizontalAlignment: Text.AlignLeft
        Accessible.name: placeholderText
        Accessible.role: Accessible.EditableText
        // Escape empties the field before it means anything else.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape && text.length > 0
        Keys.onEscapePressed: clear()
    }
    Label {
        objectName: "noResultsNote"
        width: box.width
        visible: box.noResults
        horizontalAlignment: Text.AlignHCenter
        text: L10n.text("No results", "لا توجد نتائج")
        font: AppTheme.current.typography.body
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
