// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

// The section's own stack; it opens on the section page.
SectionNavigator {
    key: Navigators.discoverIslamNavigator
    router: DiscoverIslamRouter {}
}
