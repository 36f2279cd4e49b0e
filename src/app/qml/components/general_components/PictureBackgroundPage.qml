import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// The frame of the pages that show fixed texts: a faded picture behind a
// scrolling column that opens with the page title. The items a page declares
// follow the title in that column (a ColumnLayout, so they take Layout.*).
Item {
    id: page

    property url backgroundSource
    property string title
    default property alias content: column.data

    // Opaque like every page, so the picture fades into the theme's own
    // background whatever lies beneath the page.
    Rectangle {
        anchors.fill: parent
        color: page.Universal.background
    }

    Image {
        objectName: "pageBackground"
        anchors.fill: parent
        source: page.backgroundSource
        // Covers the page whatever its shape, cropping the picture around its
        // centre.
        fillMode: Image.PreserveAspectCrop
        opacity: 0.1
    }

    Flickable {
        id: scroller
        objectName: "pageScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            objectName: "pageColumn"
            width: scroller.width
            // At least the page's height, so that a page's fill items can
            // spread its cards over a window taller than they need.
            height: Math.max(implicitHeight, scroller.height)
            spacing: 0

            Item {
                Layout.preferredHeight: 50
            }

            Label {
                objectName: "pageTitle"
                Layout.fillWidth: true
                text: page.title
                font: AppTheme.current.typography.titleLarge
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
