// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// One glyph of the line icon font, e.g. IconGlyph { glyph: "\uf015" } for a house.
Text {
    property string glyph
    property int size: 20

    text: glyph
    font.family: "Awesome Line Icons 1.3.0"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
