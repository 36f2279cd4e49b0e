import QtQuick

// Covers the window while the startup runs.
Rectangle {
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
