// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQml

// Names and addresses that belong to whoever publishes the encyclopedia rather
// than to the program. They live only here, so that a publisher replaces them
// in one place and every text that mentions them follows.
QtObject {
    // The two associations that make the encyclopedia, in the order the About
    // text names them.
    readonly property string firstMakerName: "جمعية فيكسالو للترجمة"
    readonly property string secondMakerName: "جمعية فيكسالو للنشر"
    // The page that lists the makers' sites and services.
    readonly property string makersSitesAddress: "https://vexalo.example/sites"
}
