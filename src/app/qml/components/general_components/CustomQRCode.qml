// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

// A QR code of `link` in a square of side `size`: error correction L, the
// smallest version that holds the link (as UTF-8 bytes), a quiet margin of 10,
// transparent background, square modules in the accent green without gaps.
Item {
    id: code

    property string link
    property real size: 150

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Accessible.role: Accessible.Graphic
    Accessible.name: L10n.text("QR code of ", "رمز الاستجابة السريعة للرابط ") + link

    QrCodeItem {
        objectName: "qrCodeItem"
        anchors.fill: parent
        text: code.link
        margin: 10
        color: "#0A8270"
    }
}
