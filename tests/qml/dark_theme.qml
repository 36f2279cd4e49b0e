// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtTest
import Vexalo

// Run with the stored preference isDarkMode = true: the Universal style's
// dark theme as it comes, with its own font, accent and buttons.
TestCase {
    id: testCase
    name: "DarkTheme"
    when: windowShown
    visible: true
    width: 400
    height: 300

    function init() {
        failOnWarning(/.?/)
    }

    // The root view with an engine that never finishes its startup: the
    // window stays on the splash view and no real engine starts.
    Component {
        id: rootComponent
        MyApp {
            engine: FakeEngine {}
        }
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
    Component {
        id: styleButton
        Button { text: "Plain" }
    }

    function test_root_takes_the_universal_dark_theme() {
        const root = createTemporaryObject(rootComponent, testCase)
        verify(root)
        verify(root.theme.isDark)
        compare(root.Universal.theme, Universal.Dark)
        verify(!Qt.colorEqual(root.Universal.accent, "#0A8270"))
        verify(root.font.family !== "Janna-LT")
    }

    function test_buttons_keep_the_style_look_data() {
        return [
            { tag: "default", component: defaultButton },
            { tag: "hyperlink", component: hyperlinkButton },
            { tag: "outlined", component: outlinedButton },
        ]
    }

    function test_buttons_keep_the_style_look(data) {
        const button = createTemporaryObject(data.component, testCase)
        verify(button)
        compare(button.themed, false)
        compare(button.background.radius, 0)
        compare(button.leftPadding, 8)
        compare(button.topPadding, 4)
        const plain = createTemporaryObject(styleButton, testCase)
        compare(button.font.family, plain.font.family)
        compare(button.font.pixelSize, plain.font.pixelSize)
        verify(!Qt.colorEqual(button.background.color, "#0A8270"))
    }

    // The share dialog's "Copy Link" heading reads in the dark theme's text
    // colour on the dark dialog; its lines keep their own.
    Component {
        id: headingComponent
        // Themed as the root view themes the window.
        Item {
            Universal.theme: AppTheme.current.isDark ? Universal.Dark : Universal.Light
            property alias heading: heading
            TextWithLines {
                id: heading
                width: 300
                text: "Copy Link"
            }
        }
    }
    function test_headings_between_lines_are_readable() {
        const heading = createTemporaryObject(headingComponent, testCase).heading
        const text = findChild(heading, "textWithLinesText")
        verify(Qt.colorEqual(text.color, heading.Universal.foreground), String(text.color))
        verify(text.color.hslLightness > 0.8, "light text on the dark theme: " + text.color)
    }
}
