// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

SectionScreen {
    heading: L10n.text("Tamrel", "موسوعة Tamrel")
    shareLink: RouteHelper.buildRoute(SettingsController.locale)
    section: "home-screen"
}
