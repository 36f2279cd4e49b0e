// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vexalo

TestCase {
    id: testCase
    name: "Buttons"
    when: windowShown
    // TestCase items are hidden by default; these tests draw and click.
    visible: true
    width: 400
    height: 300

    function init() {
        failOnWarning(/.?/)
    }

    Component {
        id: defaultButton
        DefaultButton { text: "Download" }
    }
    Component {
        id: hyperlinkButton
        HyperlinkButton { text: "Share" }
    }
    Component {
        id: outlinedButton
        OutlinedButton { text: "Cancel" }
    }

    readonly property color accent: "#0A8270"

    function test_light_button_styles_data() {
        return [
            { tag: "default", component: defaultButton, fill: accent, text: "white",
              border: 0, padding: 10, pixelSize: 16 },
            { tag: "hyperlink", component: hyperlinkButton, fill: "transparent", text: accent,
              border: 0, padding: 8, pixelSize: -1 },
            { tag: "outlined", component: outlinedButton, fill: "transparent", text: "black",
              border: 1, padding: 10, pixelSize: -1 },
        ]
    }

    function test_light_button_styles(data) {
        const button = createTemporaryObject(data.component, testCase)
        verify(button)
        verify(button.height > 0)
        const background = button.background
        verify(Qt.colorEqual(background.color, data.fill), "fill " + background.color)
        verify(Qt.colorEqual(button.contentItem.color, data.text), "text " + button.contentItem.color)
        // Every style is a pill: the radius of 50 is capped at half the height.
        compare(background.radius, 50)
        verify(background.radius >= background.height / 2)
        compare(background.border.width, data.border)
        if (data.border > 0)
            verify(Qt.colorEqual(background.border.color, accent))
        compare(button.leftPadding, data.padding)
        compare(button.rightPadding, data.padding)
        compare(button.font.family, "Janna-LT")
        if (data.pixelSize > 0)
            compare(button.font.pixelSize, data.pixelSize)
    }

    function test_default_button_darkens_while_pressed() {
        const button = createTemporaryObject(defaultButton, testCase)
        verify(button)
        mousePress(button)
        verify(Qt.colorEqual(button.background.color, AppTheme.current.accentColor.dark))
        mouseRelease(button)
        verify(Qt.colorEqual(button.background.color, accent) ||
               Qt.colorEqual(button.background.color, AppTheme.current.accentColor.light))
    }
}
