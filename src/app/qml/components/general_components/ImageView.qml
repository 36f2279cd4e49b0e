// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Window
import Vexalo

// A picture by path: "assets/..." is one of the program's own pictures, any
// other path a stored image (looked up as given, then without its first
// character, and never outside the storage folder). The picture decodes off
// the UI thread at the size it is shown. A picture that is missing or cannot
// be decoded gives way to `fallbackPath`; with nothing to show the view has
// no size at all. One that cannot be decoded is also told to log.txt.
Image {
    id: view

    property string path
    property string fallbackPath
    // The size to show, in logical pixels; a missing one follows the
    // picture's proportions.
    property var requestedHeight
    property var requestedWidth

    readonly property bool hasHeight: requestedHeight !== undefined && requestedHeight !== null
    readonly property bool hasWidth: requestedWidth !== undefined && requestedWidth !== null
    readonly property bool showsNothing: source.toString() === "" || status === Image.Error

    readonly property url pathSource: StoredFiles.imageSource(path)
    // The file at `path` exists but did not decode (empty, cut short, not a
    // picture).
    property bool pathFailed: false
    readonly property bool showsFallback: pathSource.toString() === "" || pathFailed

    source: showsFallback && fallbackPath !== "" ? StoredFiles.imageSource(fallbackPath) : pathSource
    onPathChanged: pathFailed = false
    onStatusChanged: {
        if (status !== Image.Error || showsFallback)
            return
        pathFailed = true
        StoredFiles.reportUnshownPicture(path)
    }
    asynchronous: true
    fillMode: Image.PreserveAspectFit
    // Decode at the shown size: a camera-sized cover costs no more than a
    // thumbnail.
    sourceSize.height: hasHeight ? Math.ceil(requestedHeight * Screen.devicePixelRatio) : -1
    sourceSize.width: hasWidth ? Math.ceil(requestedWidth * Screen.devicePixelRatio) : -1

    width: showsNothing ? 0 : hasWidth ? requestedWidth
         : hasHeight && implicitHeight > 0 ? requestedHeight * implicitWidth / implicitHeight
         : implicitWidth
    height: showsNothing ? 0 : hasHeight ? requestedHeight
          : hasWidth && implicitWidth > 0 ? requestedWidth * implicitHeight / implicitWidth
          : implicitHeight
}
