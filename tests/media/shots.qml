// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloMediaTest

// Pictures of the media page for people to look at, in English and in
// Arabic; not a test of its own (the name leaves it out of the normal run):
//   VEXALO_SHOTS_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x800x24" \
//     media_tests -input tests/media/shots.qml
TestCase {
    id: testCase
    name: "MediaShots"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    Item {
        id: host
        anchors.fill: parent
        LayoutMirroring.enabled: L10n.isRightToLeft
        LayoutMirroring.childrenInherit: true

        StackView {
            id: stack
            anchors.fill: parent
            initialItem: Item {}
        }
    }
    NavigatorKey {
        id: sectionKey
        navigator: stack
    }
    Component {
        id: mediaPageComponent
        VideoPlayer {}
    }

    function initTestCase() {
        Navigators.currentNavigator = sectionKey
    }
    function cleanup() {
        stack.pop(null, StackView.Immediate)
        tryVerify(() => MediaProbe.playerCount(stack) === 0, 3000)
        SettingsController.setReadingPosition("/storage/contents/1/tone.mp3", undefined)
        SettingsController.updateLocale("en")
    }

    function open(path) {
        Navigators.pushWidget(sectionKey, mediaPageComponent, { filePath: path })
        const page = stack.currentItem
        tryCompare(stack, "busy", false)
        tryVerify(() => page.player.playing && page.player.position > 0, 5000)
        return page
    }

    function test_shots_data() {
        return [{ tag: "en", locale: "en" }, { tag: "ar", locale: "ar" }]
    }
    function test_shots(data) {
        SettingsController.updateLocale(data.locale)
        let page = open("/storage/contents/1/pattern.mp4")
        wait(1200)
        // Controls shown, pointer over the bar.
        const volume = findChild(page, "volumeSlider")
        mouseMove(volume, volume.width / 2, volume.height / 2)
        wait(300)
        verify(MediaProbe.shoot(page, "media-" + data.tag + "-mp4-playing"))
        stack.pop(null, StackView.Immediate)
        tryVerify(() => MediaProbe.playerCount(stack) === 0, 3000)

        SettingsController.setReadingPosition("/storage/contents/1/tone.mp3", 754)
        page = open("/storage/contents/1/tone.mp3")
        const speed = findChild(page, "speedButton")
        mouseClick(speed)
        wait(400)
        verify(MediaProbe.shoot(page, "media-" + data.tag + "-mp3-resume-speed"))
        keyClick(Qt.Key_Escape)
        stack.pop(null, StackView.Immediate)
        tryVerify(() => MediaProbe.playerCount(stack) === 0, 3000)

        page = open("/storage/contents/1/pattern.mp4")
        keyClick(Qt.Key_F)
        tryCompare(testCase.Window.window, "visibility", Window.FullScreen)
        wait(800)
        const play = findChild(page, "playButton")
        mouseMove(play, play.width / 2, play.height / 2)
        wait(900)
        verify(MediaProbe.shoot(page, "media-" + data.tag + "-mp4-full-screen"))
        keyClick(Qt.Key_Escape)
        tryCompare(testCase.Window.window, "visibility", Window.Windowed)
        stack.pop(null, StackView.Immediate)
        tryVerify(() => MediaProbe.playerCount(stack) === 0, 3000)

        // No sound device: plays on, and says so.
        MediaProbe.setMpvOptions("ao=pcm,ao-pcm-file=/nonexistent-folder/sound.wav")
        page = open("/storage/contents/1/tone.mp3")
        wait(600)
        verify(MediaProbe.shoot(page, "media-" + data.tag + "-no-sound"))
        stack.pop(null, StackView.Immediate)
        tryVerify(() => MediaProbe.playerCount(stack) === 0, 3000)
        MediaProbe.setMpvOptions("ao=null")

        // A missing file, with the offer to download it again.
        Navigators.pushWidget(sectionKey, mediaPageComponent,
                              { filePath: "/storage/contents/9/gone.mp4", contentId: 9 })
        tryCompare(stack, "busy", false)
        wait(300)
        verify(MediaProbe.shoot(stack.currentItem, "media-" + data.tag + "-missing"))
    }
}
