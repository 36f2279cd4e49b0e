// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

// The library search's own stack: it opens on the search page, and the
// contents opened from the results are pushed above it.
SectionNavigator {
    key: Navigators.librarySearchNavigator
    router: SectionRouter {
        sectionPage: Component {
            LibrarySearchScreen {
                objectName: "librarySearchScreen"
            }
        }
    }
}
