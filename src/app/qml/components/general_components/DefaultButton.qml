// SPDX-License-Identifier: GPL-3.0-or-later
import Vexalo

// The theme's default button; in the light theme a green pill with white text.
ThemedButton {
    buttonStyle: AppTheme.current.defaultButton
}
