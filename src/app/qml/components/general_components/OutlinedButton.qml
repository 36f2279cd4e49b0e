// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick.Controls.Universal
import Vexalo

// A button with a border and no fill.
ThemedButton {
    buttonStyle: AppTheme.current.outlinedButton
    kitBackground: down ? Universal.baseLowColor : "transparent"
    kitBorderWidth: 2
}
