// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

SectionScreen {
    heading: L10n.text("Discover Islam", "تعرف على الإسلام")
    shareLink: RouteHelper.buildRoute(SettingsController.locale, "discover-islam-languages")
    section: "discover-islam"
}
