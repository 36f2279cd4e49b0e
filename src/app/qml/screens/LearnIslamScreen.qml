// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

SectionScreen {
    heading: L10n.text("Learn your religion", "تعلم دينك")
    shareLink: RouteHelper.buildRoute(SettingsController.locale, "learn-islam")
    section: "learn-islam"
}
