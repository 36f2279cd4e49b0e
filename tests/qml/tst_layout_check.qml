// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import VexaloTest

// The layout check the window-size tests rely on, on small windows whose
// faults are known.
TestCase {
    id: testCase
    name: "LayoutCheck"
    when: windowShown

    Component {
        id: windowComponent
        Window {
            width: 400
            height: 300
            visible: true
            property alias cutButton: cutButton
            property alias lower: lower
            property alias boxed: boxed
            property alias flickable: flickable
            Button { objectName: "alone"; text: "Alone"; x: 10; y: 10 }
            Button { id: cutButton; objectName: "cut"; text: "Cut"; x: 10; y: 280; visible: false }
            Button { objectName: "upper"; text: "Upper"; x: 150; y: 10; visible: lower.visible }
            Button { id: lower; objectName: "lower"; text: "Lower"; x: 160; y: 20; visible: false }
            Rectangle {
                x: 10; y: 100; width: 100; height: 30
                clip: true
                Button { id: boxed; objectName: "boxed"; text: "Boxed"; y: 10; visible: false }
            }
            // A view that does not clip, in a box that does: the box's edge
            // is the view's.
            Rectangle {
                x: 10; y: 150; width: 150; height: 100
                clip: true
                Flickable {
                    anchors.fill: parent
                    contentHeight: 300
                    Button { objectName: "halfInFrame"; text: "Half in a frame"; y: 80 }
                }
            }
            // Half a button in a scrolling view, and one scrolled away.
            Flickable {
                id: flickable
                x: 200; y: 100; width: 150; height: 100
                clip: true
                contentHeight: 400
                Button { objectName: "half"; text: "Half"; y: 80 }
                Button { objectName: "away"; text: "Away"; y: 300 }
            }
        }
    }

    function test_faults_are_found_and_only_they_data() {
        return [
            { tag: "nothing wrong", show: "", fault: "" },
            { tag: "cut by the edge", show: "cutButton", fault: "cut by the window's edge:", names: ["(cut)"] },
            { tag: "drawn over another", show: "lower", fault: "drawn over each other:", names: ["(upper)", "(lower)"] },
            { tag: "cut by a box", show: "boxed", fault: "cut by QQuickRectangle:", names: ["(boxed)"] },
        ]
    }

    function test_faults_are_found_and_only_they(data) {
        const window = createTemporaryObject(windowComponent, testCase)
        if (data.show !== "")
            window[data.show].visible = true
        waitForRendering(window.contentItem)
        const faults = TestLayout.faults(window)
        if (data.fault === "") {
            compare(faults, [])
        } else {
            compare(faults.length, 1, faults.join("\n"))
            verify(faults[0].startsWith(data.fault), faults[0])
            for (const name of data.names)
                verify(faults[0].includes(name), faults[0])
        }
    }
}
