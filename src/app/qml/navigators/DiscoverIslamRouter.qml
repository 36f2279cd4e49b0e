// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

SectionRouter {
    sectionPage: Component {
        DiscoverIslamScreen {}
    }
}
