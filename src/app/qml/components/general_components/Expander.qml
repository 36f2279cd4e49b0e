// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// A header that shows or hides the content below it; closed when built.
// Header and content have no background of their own.
ColumnLayout {
    id: expander

    property string header
    // Said after the header to a screen reader, e.g. "2 downloads".
    property string summary
    property bool expanded: false
    default property alias content: contentColumn.data

    spacing: 0

    ItemDelegate {
        id: headerButton
        Accessible.onPressAction: clicked()
        objectName: "expanderHeader"
        Layout.fillWidth: true
        padding: 8
        // A list's item takes no keyboard by default; this one is a button
        // that Tab reaches and Space or Enter opens.
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: [expander.header, expander.summary,
                          expander.expanded ? L10n.text("expanded", "موسَّع") : L10n.text("collapsed", "مطوي")]
                         .filter(part => part !== "").join(L10n.text(", ", "، "))
        background: Rectangle {
            color: headerButton.down ? Qt.rgba(0, 0, 0, 0.06)
                                     : headerButton.hovered ? Qt.rgba(0, 0, 0, 0.03) : "transparent"
            radius: 4
            border.width: headerButton.visualFocus ? 2 : 0
            border.color: headerButton.Universal.foreground
        }
        contentItem: RowLayout {
            spacing: 8
            Text {
                Layout.fillWidth: true
                text: expander.header
                font: AppTheme.current.typography.bodyStrong
                color: headerButton.Universal.foreground
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
            }
            IconGlyph {
                glyph: expander.expanded ? "\uf077" : "\uf078"
                size: 16
                color: headerButton.Universal.foreground
            }
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        onClicked: expander.expanded = !expander.expanded
    }

    ColumnLayout {
        id: contentColumn
        objectName: "expanderContent"
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        visible: expander.expanded
        spacing: 0
    }
}
