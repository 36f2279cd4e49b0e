// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T
import QtQuick.Controls.Universal

// An indeterminate progress ring: an arc that turns while it grows and
// shrinks, in the accent colour.
T.BusyIndicator {
    id: control

    property real strokeWidth: 4.5
    property color color: Universal.accent

    // The moving arc, in degrees: where it starts and how far it reaches.
    // Kept here rather than on the arc, so that the content item (a deferred
    // property) holds no ids.
    property real arcStart: 0
    property real arcSweep: 30
    readonly property real ringSize: Math.min(availableWidth, availableHeight)
    readonly property bool animating: running && visible

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Item {
        implicitWidth: 36
        implicitHeight: 36

        Shape {
            objectName: "progressRingArc"
            anchors.centerIn: parent
            width: control.ringSize
            height: control.ringSize
            visible: control.running
            // The geometry renderer draws aliased edges; multisampling the
            // layer smooths the thin stroke.
            layer.enabled: true
            layer.samples: 4

            ShapePath {
                fillColor: "transparent"
                strokeColor: control.color
                strokeWidth: control.strokeWidth
                capStyle: ShapePath.RoundCap

                PathAngleArc {
                    centerX: control.ringSize / 2
                    centerY: control.ringSize / 2
                    radiusX: (control.ringSize - control.strokeWidth) / 2
                    radiusY: (control.ringSize - control.strokeWidth) / 2
                    startAngle: -90 + control.arcStart
                    sweepAngle: control.arcSweep
                }
            }

            NumberAnimation on rotation {
                from: 0
                to: 360
                duration: 2000
                loops: Animation.Infinite
                running: control.animating
            }
        }
    }

    // The head runs ahead while the arc grows, then the tail catches up. Over
    // one cycle both advance a full turn, so the loop has no seam.
    SequentialAnimation {
        loops: Animation.Infinite
        running: control.animating

        ParallelAnimation {
            NumberAnimation { target: control; property: "arcStart"; from: 0; to: 120; duration: 750; easing.type: Easing.InOutSine }
            NumberAnimation { target: control; property: "arcSweep"; from: 30; to: 270; duration: 750; easing.type: Easing.InOutSine }
        }
        ParallelAnimation {
            NumberAnimation { target: control; property: "arcStart"; from: 120; to: 360; duration: 750; easing.type: Easing.InOutSine }
            NumberAnimation { target: control; property: "arcSweep"; from: 270; to: 30; duration: 750; easing.type: Easing.InOutSine }
        }
    }
}
