// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// Said in place of a screen's rows when the store could not be read: an
// empty screen would tell the user that nothing was downloaded. The cause is
// in log.txt.
Column {
    id: note

    objectName: "readErrorNote"
    spacing: 8

    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    IconGlyph {
        anchors.horizontalCenter: parent.horizontalCenter
        glyph: "\uf071"
        size: 32
        color: AppTheme.current.accent
        Accessible.ignored: true
    }
    Label {
        id: label
        objectName: "readErrorText"
        width: note.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: L10n.text("The library could not be read", "تعذّرت قراءة المكتبة")
        font: AppTheme.current.typography.bodyStrong
        Accessible.ignored: true
    }
}
