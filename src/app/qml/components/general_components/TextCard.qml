// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Vexalo

// A white card of fixed text, set 100 pixels in from each side of the page
// column it sits in: an optional heading over the text.
Control {
    id: card

    property string heading
    property string text
    property font textFont: AppTheme.current.typography.body

    Layout.fillWidth: true
    Layout.leftMargin: 100
    Layout.rightMargin: 100
    horizontalPadding: 60
    verticalPadding: 20
    // A page of text has no controls: the cards themselves take the keyboard,
    // so that Tab walks a long page and a screen reader reads each card.
    activeFocusOnTab: true
    Accessible.role: Accessible.StaticText
    Accessible.name: heading !== "" ? heading : text
    Accessible.description: heading !== "" ? text : ""

    background: Rectangle {
        radius: 20
        color: "white"
        layer.enabled: true
        layer.effect: DropShadow {
            verticalOffset: 0.75
            radius: 15
            samples: 31
            color: Qt.rgba(0, 0, 0, 0.3)
            // Lets the shadow spread past the card's edges instead of being
            // cut at them.
            transparentBorder: true
        }
    }

    // Where the keyboard is.
    Rectangle {
        objectName: "cardFocusFrame"
        anchors.fill: parent
        anchors.margins: -4
        radius: 24
        color: "transparent"
        border.width: 2
        border.color: AppTheme.current.accent
        visible: card.activeFocus
    }

    // The card stays white in the dark theme too, so its text keeps the
    // light theme's dark text colour instead of following the style's.
    contentItem: Column {
        spacing: 10

        Text {
            objectName: "cardHeading"
            width: parent.width
            visible: card.heading !== ""
            text: card.heading
            font: AppTheme.current.typography.title
            color: "black"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        // Left to follow its own words: an Arabic text reads right to left
        // and sits on the right even in the English interface.
        Text {
            objectName: "cardText"
            width: parent.width
            text: card.text
            font: card.textFont
            color: "black"
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
