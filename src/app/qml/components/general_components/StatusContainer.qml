// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

// A small white pill with a short text, such as the file type of a content's
// first attachment ("PDF").
Rectangle {
    id: badge

    // The kinds of badge; the kind does not change the look.
    enum StatusType { Primary, Secondary }

    property int type: StatusContainer.Secondary
    // Any value; its text form is shown.
    property var text

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 4
    radius: 10
    color: "white"

    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Text {
        id: label
        objectName: "statusText"
        anchors.centerIn: parent
        text: badge.text === undefined || badge.text === null ? "" : String(badge.text)
        font: AppTheme.current.font
        color: "#1A1A1A"
    }
}
