// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// The first page of a browsing section: its heading, the common subtitle, the
// share box of the section's link and the language selector, over the home
// background picture. HomeScreen, DiscoverIslamScreen and LearnIslamScreen
// give the values that differ.
Page {
    id: page

    property string heading
    property string shareLink
    // Which section holds the selector: "home-screen", "discover-islam" or
    // "learn-islam".
    property string section
    // A short window (a laptop's 768 lines): the share box shrinks so that
    // the first row of languages shows without scrolling.
    readonly property bool compact: height < 900

    background: Rectangle {
        color: "transparent"
    }

    FocusScroller {
        flickable: flickable
    }

    Flickable {
        id: flickable
        objectName: "sectionFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: body
            width: flickable.width
            height: Math.max(flickable.height, column.implicitHeight + 80)

            // Drawn at the top centre, once, the same way round in both
            // reading directions.
            Image {
                objectName: "sectionBackground"
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/assets/images/home_bg.png"
                fillMode: Image.Pad
                asynchronous: true
                mirror: false
                LayoutMirroring.enabled: false
            }

            Column {
                id: column
                anchors.top: parent.top
                anchors.topMargin: page.compact ? 24 : 40
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width - 48, 1500)
                spacing: page.compact ? 14 : 20

                Label {
                    objectName: "sectionHeading"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: page.heading
                    font: AppTheme.current.typography.title
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Label {
                    objectName: "sectionSubtitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: L10n.text("An electronic encyclopedia of selected material for introducing Islam and teaching it in different languages",
                                    "مواد منتقاه للتعريف بالإسلام وتعليمه")
                    font: AppTheme.current.typography.body
                }
                ShareBox {
                    objectName: "sectionShareBox"
                    anchors.horizontalCenter: parent.horizontalCenter
                    link: page.shareLink
                    codeSize: page.compact ? 110 : 200
                    sideBySide: page.compact
                }
                LanguageSelector {
                    objectName: "languageSelector"
                    width: parent.width
                    section: page.section
                }
            }
        }
    }
}
