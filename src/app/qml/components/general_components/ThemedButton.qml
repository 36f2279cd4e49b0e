// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Universal
import Vexalo

// A button drawn from one of the theme's button styles. A theme without
// button styles (the dark theme keeps the Universal style's own) gets the
// style's look, which the kit* properties describe per kind of button.
Button {
    id: control

    property ButtonStyle buttonStyle: null
    // A button that destroys something is filled red, round, in every theme.
    property bool destructive: false
    readonly property color destructiveRed: "#E81123"
    readonly property bool themed: buttonStyle !== null && !destructive
    readonly property AccentColor accentShades: AppTheme.current.accentColor
    // A style with a fill takes the accent shades on hover and press; a style
    // without one gets a faint wash of its text colour.
    readonly property bool filled: themed && buttonStyle.backgroundColor.a > 0

    property color kitBackground: down ? Universal.baseMediumLowColor : Universal.baseLowColor
    property color kitForeground: Universal.foreground
    property real kitBorderWidth: enabled && hovered ? 2 : 0

    readonly property color foregroundColor: destructive ? "white" : themed ? buttonStyle.foregroundColor : kitForeground

    leftPadding: themed ? buttonStyle.horizontalPadding : 8
    rightPadding: themed ? buttonStyle.horizontalPadding : 8
    topPadding: themed ? buttonStyle.verticalPadding : 4
    bottomPadding: themed ? buttonStyle.verticalPadding : 4
    font: themed ? buttonStyle.font : undefined

    // Screen readers: the text is the name, and their press action clicks
    // (the kit's buttons leave it unanswered).
    Accessible.name: text
    Accessible.onPressAction: clicked()

    icon.width: 20
    icon.height: 20
    icon.color: foregroundColor

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.foregroundColor
        opacity: control.enabled ? 1.0 : 0.7
    }

    background: Rectangle {
        implicitWidth: 32
        implicitHeight: 32
        radius: control.destructive ? height / 2 : control.themed ? control.buttonStyle.radius : 0
        opacity: control.enabled ? 1.0 : 0.4
        color: {
            if (control.destructive)
                return control.down ? Qt.darker(control.destructiveRed, 1.2)
                                    : control.hovered ? Qt.lighter(control.destructiveRed, 1.15) : control.destructiveRed
            if (!control.themed)
                return control.kitBackground
            if (control.filled) {
                if (control.down)
                    return control.accentShades.dark
                return control.hovered ? control.accentShades.light : control.buttonStyle.backgroundColor
            }
            const wash = control.buttonStyle.foregroundColor
            if (control.down)
                return Qt.rgba(wash.r, wash.g, wash.b, 0.16)
            return control.hovered ? Qt.rgba(wash.r, wash.g, wash.b, 0.08) : "transparent"
        }
        border.width: control.destructive ? (control.visualFocus ? 2 : 0)
                                          : control.themed ? control.buttonStyle.borderWidth : control.kitBorderWidth
        border.color: control.destructive ? "white"
                                          : control.themed ? control.buttonStyle.borderColor : control.Universal.baseMediumLowColor
    }
}
