// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Universal
import Vexalo

// A flat button with accent-coloured text, for links and light actions.
ThemedButton {
    buttonStyle: AppTheme.current.hyperlinkButton
    kitBackground: down ? Universal.baseLowColor : "transparent"
    kitForeground: Universal.accent
    kitBorderWidth: 0

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
