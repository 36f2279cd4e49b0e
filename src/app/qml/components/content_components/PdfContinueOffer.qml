// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// The offer to continue a PDF at the page kept from the last visit: it stays
// until taken or dismissed (a reader who looks away for a moment still finds
// it), and a screen reader announces it as it appears.
Rectangle {
    id: resumeOffer
    objectName: "resumeOffer"

    // Taken: the page goes to the kept page.
    signal accepted()

    function offer(pageNumber) {
        chip.offer(L10n.text("Continue at page " + pageNumber, "المتابعة من الصفحة " + pageNumber))
    }

    visible: chip.shown
    Accessible.ignored: !visible
    width: offerRow.implicitWidth + 8
    height: offerRow.implicitHeight + 8
    radius: height / 2
    color: chip.fill
    Accessible.role: Accessible.AlertMessage
    Accessible.name: chip.text
    Accessible.description: chip.text

    RowLayout {
        id: offerRow
        anchors.centerIn: parent
        spacing: 0
        ResumeChip {
            id: chip
            objectName: "resumeChip"
            duration: 0
            onAccepted: resumeOffer.accepted()
        }
        IconButton {
            objectName: "resumeDismissButton"
            iconName: "icon1.svg"
            iconSize: 14
            iconColor: "white"
            Accessible.name: L10n.text("Dismiss", "إغلاق")
            onClicked: chip.withdraw()
        }
    }
}
