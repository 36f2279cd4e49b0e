// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtTest
import Vexalo

TestCase {
    id: testCase
    name: "MyApp"
    when: windowShown

    // The root view with an engine that never finishes its startup: the
    // window stays on the splash view and no real engine starts.
    Component {
        id: rootComponent
        MyApp {
            engine: FakeEngine {}
        }
    }

    // Probes of what mirroring changes: an item anchored to the left edge, a
    // control, and a popup (popups live in the window's overlay, outside its
    // content).
    Component {
        id: probesComponent
        Item {
            anchors.fill: parent
            property alias leftAnchored: leftAnchored
            property alias control: control
            property alias popup: popup
            Rectangle {
                id: leftAnchored
                anchors.left: parent.left
                width: 40
                height: 40
            }
            Control {
                id: control
            }
            Popup {
                id: popup
            }
        }
    }

    function init() {
        failOnWarning(/.?/)
        SettingsController.updateLocale("en")
    }

    function cleanupTestCase() {
        SettingsController.updateLocale("en")
    }

    function test_mirroring_follows_the_ui_language() {
        const root = createTemporaryObject(rootComponent, testCase)
        verify(root)
        const probes = createTemporaryObject(probesComponent, root.contentItem)
        verify(probes)
        probes.popup.open()

        const steps = [
            { locale: "en", mirrored: false },
            { locale: "ar", mirrored: true },
            { locale: "en", mirrored: false },
            // Neither English nor Arabic: shown in English, left to right.
            { locale: "fr", mirrored: false },
        ]
        for (const step of steps) {
            SettingsController.updateLocale(step.locale)
            compare(L10n.languageCode, step.locale)
            compare(L10n.isRightToLeft, step.mirrored, step.locale)
            compare(probes.control.mirrored, step.mirrored, step.locale + ": control")
            compare(probes.popup.mirrored, step.mirrored, step.locale + ": popup")
            compare(probes.leftAnchored.x, step.mirrored ? probes.width - 40 : 0, step.locale + ": anchors")
            compare(Qt.application.layoutDirection, step.mirrored ? Qt.RightToLeft : Qt.LeftToRight, step.locale)
            compare(root.locale.name.substring(0, 2), step.mirrored ? "ar" : "en", step.locale + ": window locale")
        }
    }

    Component {
        id: labelComponent
        Text {
            text: L10n.text("About Us", "نبذة عنا")
        }
    }

    function test_texts_follow_the_ui_language() {
        const label = createTemporaryObject(labelComponent, testCase)
        verify(label)
        compare(label.text, "About Us")
        SettingsController.updateLocale("ar")
        compare(label.text, "نبذة عنا")
        SettingsController.updateLocale("en")
        compare(label.text, "About Us")
    }

    function test_light_theme_on_the_universal_style() {
        const root = createTemporaryObject(rootComponent, testCase)
        verify(root)
        compare(root.title, "Vexalo Desktop")
        verify(!root.theme.isDark)
        compare(root.Universal.theme, Universal.Light)
        verify(Qt.colorEqual(root.Universal.accent, "#0A8270"))
        compare(root.font.family, "Janna-LT")
    }
}
