// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// The route generator of a section's stack: every route name, the initial "/"
// included, leads to the section page, which stays alive while covered.
QtObject {
    required property Component sectionPage

    function generateRoute(name) {
        return sectionPage
    }
}
