// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// Covers the window while the startup runs.
Rectangle {
    // The engine facade whose startup this covers; tests hand in their own.
    property QtObject engine: Engine

    color: "white"

    Image {
        objectName: "splashLogo"
        anchors.centerIn: parent
        height: 100
        width: implicitHeight > 0 ? implicitWidth * height / implicitHeight : 0
        source: "qrc:/assets/images/vexalo_logo.png"
        fillMode: Image.PreserveAspectFit
        // The picture is drawn at twice the size shown, for high-density screens.
        mipmap: true
    }

    // An older library's texts are folded for the search once, at the first
    // start of this version: it can take a minute, so say what is going on.
    Column {
        objectName: "searchPreparation"
        readonly property real fraction: engine.searchIndexTotal > 0
                                         ? engine.searchIndexDone / engine.searchIndexTotal : 0
        visible: engine.searchIndexTotal > 0 && engine.searchIndexDone < engine.searchIndexTotal
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.verticalCenter
        anchors.topMargin: 90
        spacing: 8
        width: Math.min(parent.width - 40, 360)

        Label {
            id: searchPreparationText
            objectName: "searchPreparationText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "black"
            text: L10n.compose(L10n.text("Preparing the search: %1", "تجهيز البحث: %1"),
                               [Math.floor(parent.fraction * 100) + "%"])
        }
        ProgressBar {
            width: parent.width
            value: parent.fraction
            Accessible.name: searchPreparationText.text
        }
    }

    AnimatedImage {
        objectName: "splashLoadingDots"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        height: 10
        width: implicitHeight > 0 ? implicitWidth * height / implicitHeight : 0
        source: "qrc:/assets/images/loading-dots.gif"
        fillMode: Image.PreserveAspectFit
        playing: visible
    }
}
