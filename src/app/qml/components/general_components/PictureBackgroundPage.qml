// SPDX-License-Identifier: GPL-3.0-or-later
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

    // The cards take the keyboard in turn; the one that has it is shown.
    FocusScroller {
        flickable: scroller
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

        // The arrows and the page keys scroll a text longer than the window,
        // whichever card has the keyboard.
        function scrollBy(step) {
            const bottom = Math.max(0, contentHeight - height)
            contentY = Math.max(0, Math.min(bottom, contentY + step))
        }
        Keys.onUpPressed: scrollBy(-40)
        Keys.onDownPressed: scrollBy(40)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_PageUp)
                scrollBy(-height * 0.9)
            else if (event.key === Qt.Key_PageDown)
                scrollBy(height * 0.9)
            else if (event.key === Qt.Key_Home)
                contentY = 0
            else if (event.key === Qt.Key_End)
                contentY = Math.max(0, contentHeight - height)
            else
                return
            event.accepted = true
        }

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
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: page.title
                font: AppTheme.current.typography.titleLarge
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
