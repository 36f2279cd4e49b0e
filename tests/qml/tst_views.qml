// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Vexalo

TestCase {
    id: testCase
    name: "Views"
    when: windowShown
    // TestCase items are hidden by default; these tests draw and click.
    visible: true
    width: 800
    height: 600

    function init() {
        failOnWarning(/.?/)
    }

    Component {
        id: splashComponent
        SplashScreen { width: 800; height: 600 }
    }
    Component {
        id: loadingComponent
        LoadingScreen { width: 400; height: 300 }
    }

    function test_splash_shows_the_logo_and_the_moving_dots() {
        const splash = createTemporaryObject(splashComponent, testCase)
        verify(splash)
        verify(Qt.colorEqual(splash.color, "white"))

        const logo = findChild(splash, "splashLogo")
        verify(logo)
        tryCompare(logo, "status", Image.Ready)
        compare(logo.height, 100)
        verify(logo.width > logo.height, "the logo keeps its wide shape")
        // Centring snaps to whole pixels.
        fuzzyCompare(logo.x + logo.width / 2, 400, 0.5)
        fuzzyCompare(logo.y + logo.height / 2, 300, 0.5)

        const dots = findChild(splash, "splashLoadingDots")
        verify(dots)
        tryCompare(dots, "status", AnimatedImage.Ready)
        compare(dots.height, 10)
        verify(dots.width > 0)
        fuzzyCompare(dots.x + dots.width / 2, 400, 0.5)
        compare(dots.y + dots.height, 600 - 20)
        verify(dots.frameCount > 1)
        verify(dots.playing)
        const firstFrame = dots.currentFrame
        tryVerify(() => dots.currentFrame !== firstFrame, 2000, "the dots animate")
    }

    function test_loading_ring_turns_in_the_centre() {
        const loading = createTemporaryObject(loadingComponent, testCase)
        verify(loading)
        const ring = findChild(loading, "loadingRing")
        verify(ring)
        verify(ring.running)
        compare(ring.strokeWidth, 4.5)
        fuzzyCompare(ring.x + ring.width / 2, 200, 0.5)
        fuzzyCompare(ring.y + ring.height / 2, 150, 0.5)

        const arc = findChild(ring, "progressRingArc")
        verify(arc)
        verify(arc.visible)
        verify(arc.width > 0)
        compare(arc.data[0].strokeWidth, 4.5)
        const rotation = arc.rotation
        const sweep = ring.arcSweep
        tryVerify(() => arc.rotation !== rotation && ring.arcSweep !== sweep, 2000, "the arc moves")

        ring.running = false
        verify(!arc.visible)
    }
}
