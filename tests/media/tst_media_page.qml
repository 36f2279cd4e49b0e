// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloMediaTest
import VexaloTest

// The media page in a real window on files made by ffmpeg: a 12 s tone
// (tone.mp3) and a 3 s test picture with sound (pattern.mp4), both stored as
// content 1's attachments. Sound goes to mpv's null output.
TestCase {
    id: testCase
    name: "MediaPage"
    when: windowShown
    visible: true
    width: 960
    height: 640

    readonly property string tone: "/storage/contents/1/tone.mp3"
    readonly property string pattern: "/storage/contents/1/pattern.mp4"

    // The frame the program gives its pages: a section stack, mirrored in
    // the Arabic interface.
    Item {
        id: host
        anchors.fill: parent
        LayoutMirroring.enabled: L10n.isRightToLeft
        LayoutMirroring.childrenInherit: true

        StackView {
            id: stack
            anchors.fill: parent
            initialItem: Item { objectName: "sectionPage" }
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
    function init() {
        SettingsController.updateLocale("en")
    }
    function cleanup() {
        MediaProbe.setMpvOptions("ao=null")
        testCase.width = 960
        testCase.height = 640
        stack.pop(null, StackView.Immediate)
        tryVerify(() => MediaProbe.playerCount(stack) === 0, 3000, "the popped players are gone")
        tryCompare(testCase.Window.window, "visibility", Window.Windowed, 3000,
                   "the window left full screen")
        for (const file of [tone, pattern])
            SettingsController.setReadingPosition(file, undefined)
        SettingsController.updateLocale("en")
    }

    // Pushes the page the way an attachment's action does.
    function open(path) {
        Navigators.pushWidget(sectionKey, mediaPageComponent, { filePath: path })
        const page = stack.currentItem
        verify(page && page.filePath === path, "the media page is pushed")
        // The stack takes no input while the page slides in.
        tryCompare(stack, "busy", false)
        return page
    }
    function openPlaying(path) {
        const page = open(path)
        tryVerify(() => page.player.playing && page.player.position > 0, 5000, "playback starts")
        return page
    }
    function control(page, name) {
        const item = findChild(page, name)
        verify(item, name)
        return item
    }
    function box(page) {
        return control(page, "mediaBox")
    }
    function closeWithTheArrow(page) {
        mouseClick(control(page, "backArrow"))
        tryCompare(stack, "depth", 1)
        tryVerify(() => MediaProbe.playerCount(stack) === 0, 3000, "the player is gone")
    }
    // The share of a grid of points in the upper middle of the box (clear of
    // the arrow, the bar and the MP3's faint note) that shows something
    // brighter than the black box.
    function litShare(page) {
        const image = grabImage(box(page))
        let lit = 0
        let all = 0
        for (let i = 1; i <= 8; ++i) {
            for (let j = 1; j <= 5; ++j) {
                const x = Math.floor(image.width * (0.15 + 0.7 * i / 9))
                const y = Math.floor(image.height * (0.15 + 0.45 * j / 6))
                const pixel = image.pixel(x, y)
                if (Math.max(pixel.r, pixel.g, pixel.b) > 0.4)
                    ++lit
                ++all
            }
        }
        return lit / all
    }

    function test_plays_at_once_from_the_start_data() {
        return [
            { tag: "MP3", file: tone, duration: 12, video: false },
            { tag: "MP4", file: pattern, duration: 3, video: true },
        ]
    }
    function test_plays_at_once_from_the_start(data) {
        const page = openPlaying(data.file)
        const player = page.player
        verify(player.position < 2, "from the start, not " + player.position)
        fuzzyCompare(player.duration, data.duration, 0.2)
        compare(player.hasVideo, data.video)
        compare(player.errorString, "")
        // The position keeps moving.
        const first = player.position
        tryVerify(() => player.position > first + 0.3, 3000, "the position advances")
        if (data.video) {
            tryVerify(() => player.renderedFrames > 5, 3000, "frames are drawn")
            tryVerify(() => litShare(page) > 0.6, 3000, "the picture shows in the box")
        } else {
            wait(300)
            compare(litShare(page), 0, "an MP3 plays over a black box")
        }
    }

    function test_box_is_page_wide_nine_sixteenths_high_and_centred() {
        const page = open(tone)
        const media = box(page)
        compare(media.width, page.width)
        compare(media.height, Math.round(page.width * 9 / 16))
        fuzzyCompare(media.y + media.height / 2, page.height / 2, 0.5)
        verify(Qt.colorEqual(media.color, "black"))
        // In a wide, low window the box stays whole, bar included.
        testCase.width = 1200
        testCase.height = 500
        tryCompare(media, "height", page.height)
        compare(media.width, page.width)
    }

    // In a wide, low window the box is wider than 16:9: the 16:9 picture
    // keeps its shape, centred, with black on both sides. (The test picture's
    // right-most eighth is white from top to bottom; its left-most is black.)
    function test_the_picture_is_fitted_without_cropping() {
        const page = openPlaying(pattern)
        const media = box(page)
        testCase.width = 1200
        testCase.height = 500
        tryCompare(media, "height", 500)
        const frames = page.player.renderedFrames
        tryVerify(() => page.player.renderedFrames > frames + 3, 3000, "drawn at the new size")
        const image = grabImage(media)
        const pictureWidth = 500 * 16 / 9
        const pictureRight = (1200 + pictureWidth) / 2
        const lit = (x, y) => Math.max(image.pixel(x, y).r, image.pixel(x, y).g, image.pixel(x, y).b) > 0.4
        for (const y of [150, 200, 250, 300]) {
            verify(lit(Math.round(pictureRight - 20), y), "the picture reaches its right edge at y " + y)
            verify(!lit(Math.round(pictureRight + 20), y), "black beside the picture at y " + y)
            verify(!lit(1190, y), "black at the box's edge at y " + y)
        }
    }

    function test_the_arrow_sits_white_over_the_start_corner_data() {
        return [
            { tag: "English", locale: "en", name: "Back", x: 20 },
            { tag: "Arabic", locale: "ar", name: "رجوع", x: 960 - 20 - 40 },
        ]
    }
    function test_the_arrow_sits_white_over_the_start_corner(data) {
        SettingsController.updateLocale(data.locale)
        Navigators.pushWidget(sectionKey, mediaPageComponent, { filePath: tone, title: "Call to prayer" })
        const page = stack.currentItem
        tryCompare(stack, "busy", false)
        const arrow = control(page, "backArrow")
        compare(arrow.mapToItem(page, 0, 0).x, data.x)
        compare(arrow.mapToItem(page, 0, 0).y, 15)
        verify(Qt.colorEqual(arrow.color, "white"))
        compare(arrow.Accessible.name, data.name)
        // The content's title beside the arrow, toward the reading direction.
        const title = control(page, "mediaTitle")
        compare(title.text, "Call to prayer")
        compare(title.Accessible.name, "Call to prayer")
        const titleBox = title.mapToItem(page, 0, 0, title.width, title.height)
        verify(data.locale === "ar" ? titleBox.x + titleBox.width <= data.x : titleBox.x >= data.x + 40,
               "the title starts after the arrow")
        verify(Qt.colorEqual(title.color, "white"))
    }

    function test_closing_the_page_releases_the_player_data() {
        return [
            { tag: "MP3", file: tone },
            { tag: "MP4", file: pattern },
        ]
    }
    function test_closing_the_page_releases_the_player(data) {
        const page = openPlaying(data.file)
        compare(MediaProbe.playerCount(stack), 1)
        // Waits for the player to be destroyed, core and all.
        closeWithTheArrow(page)
    }

    // Nothing plays, no picture shows, and the box says that the file is not
    // there (without a content to fetch again, nothing more is offered).
    function test_missing_files_play_nothing_and_say_so_data() {
        return [
            { tag: "not stored", file: "/storage/contents/1/gone.mp4" },
            { tag: "outside the storage folder", file: "/storage/../preferences.ini" },
            { tag: "no file", file: "" },
        ]
    }
    function test_missing_files_play_nothing_and_say_so(data) {
        const page = open(data.file)
        compare(page.localPath, "")
        wait(500)
        const player = page.player
        compare(player.source, "")
        verify(!player.loaded && !player.playing && !player.hasVideo)
        compare(player.position, 0)
        verify(control(page, "redownloadOffer").visible)
        compare(control(page, "redownloadMessage").text, "This file is not on this computer.")
        verify(!control(page, "redownloadButton").visible, "no content to fetch again")
        verify(!control(page, "playButton").enabled, "there is nothing to play")
        verify(!control(page, "resumeChip").visible)
        closeWithTheArrow(page)
    }

    // Bytes that are no media: `length` of them from a fixed pseudo-random
    // sequence.
    function garbage(length) {
        let state = 12345
        let bytes = ""
        for (let i = 0; i < length; ++i) {
            state = (state * 1103515245 + 12345) >>> 0
            bytes += String.fromCharCode(state >>> 24)
        }
        return bytes
    }
    // The messages of log.txt, without their timestamps.
    function logMessages() {
        return TestFiles.readBytes("log.txt").split("\n").filter(line => line.length > 0)
            .map(line => line.substring(line.indexOf(" - ") + 3))
    }

    // A stored file mpv cannot play: the box says so in the interface's
    // language, nothing plays, and log.txt gets one line with the stored
    // path and mpv's reason.
    function test_a_file_that_cannot_be_played_says_so_and_logs_why_data() {
        const files = [
            { tag: "empty MP3", name: "empty.mp3", bytes: "", reason: "unrecognized file format" },
            { tag: "empty MP4", name: "empty.mp4", bytes: "", reason: "unrecognized file format" },
            { tag: "text named MP3", name: "page.mp3", bytes: "<html><body>Not Found</body></html>\n".repeat(100),
              reason: "unrecognized file format" },
            { tag: "random bytes named MP4", name: "noise.mp4", bytes: garbage(65536),
              reason: "unrecognized file format" },
            // Recognised as an MP4, but cut within its header: mpv finds
            // nothing in it to play.
            { tag: "MP4 cut within its header", name: "cut.mp4", cutOf: pattern, cut: 100,
              reason: "no audio or video data played" },
        ]
        const languages = [
            { language: "en", message: "This file cannot be played." },
            { language: "ar", message: "تعذّر تشغيل هذا الملف." },
        ]
        const rows = []
        for (const language of languages) {
            for (const file of files) {
                const row = Object.assign({}, file, language)
                row.tag = file.tag + ", " + language.language
                row.name = language.language + "-" + file.name
                rows.push(row)
            }
        }
        return rows
    }
    function test_a_file_that_cannot_be_played_says_so_and_logs_why(data) {
        SettingsController.updateLocale(data.language)
        const stored = "/storage/contents/1/" + data.name
        const bytes = data.cutOf ? TestFiles.readBytes(data.cutOf.substring(1)).substring(0, data.cut) : data.bytes
        verify(TestFiles.writeBytes(stored.substring(1), bytes))
        const logged = logMessages().length
        const page = open(stored)
        const player = page.player
        const message = control(page, "playbackError")
        tryVerify(() => message.visible, 5000, "the box says the file cannot be played")
        compare(message.text, data.message)
        verify(!player.playing && !player.loaded)
        compare(player.errorString, data.reason)
        // Nothing more comes: one line for the one attempt.
        wait(300)
        compare(logMessages().slice(logged), ["Media could not be played: " + stored + ": " + data.reason])
        closeWithTheArrow(page)
    }

    function test_keyboard_plays_pauses_seeks_and_sets_the_volume() {
        const page = openPlaying(tone)
        const player = page.player
        keyClick(Qt.Key_Space)
        tryCompare(player, "paused", true)
        verify(!player.playing)
        keyClick(Qt.Key_Space)
        tryCompare(player, "playing", true)

        const before = player.position
        keyClick(Qt.Key_Right)
        tryVerify(() => player.position >= before + 4.5, 3000, "five seconds on: " + player.position)
        const later = player.position
        keyClick(Qt.Key_Left)
        tryVerify(() => player.position <= later - 4, 3000, "five seconds back: " + player.position)

        player.volume = 50
        keyClick(Qt.Key_Up)
        tryCompare(player, "volume", 55)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        tryCompare(player, "volume", 45)

        // M mutes and unmutes, and the button says which it will do.
        keyClick(Qt.Key_M)
        tryCompare(player, "muted", true)
        compare(control(page, "muteButton").Accessible.name, "Unmute")
        keyClick(Qt.Key_M)
        tryCompare(player, "muted", false)
        compare(control(page, "muteButton").Accessible.name, "Mute")

        // A button clicked with the pointer leaves Space to the page.
        mouseClick(control(page, "muteButton"))
        tryCompare(player, "muted", true)
        keyClick(Qt.Key_Space)
        tryCompare(player, "paused", true)
        verify(player.muted, "Space did not press the mute button again")
    }

    function test_full_screen_fills_the_window_and_escape_or_f_leaves_data() {
        return [
            { tag: "Escape", key: Qt.Key_Escape, locale: "en" },
            { tag: "F, in Arabic", key: Qt.Key_F, locale: "ar" },
        ]
    }
    function test_full_screen_fills_the_window_and_escape_or_f_leaves(data) {
        SettingsController.updateLocale(data.locale)
        const page = openPlaying(tone)
        const window = testCase.Window.window
        const media = box(page)
        keyClick(Qt.Key_F)
        verify(page.fullScreen)
        tryCompare(window, "visibility", Window.FullScreen, 3000)
        tryVerify(() => media.width === window.width && media.height === window.height, 3000,
                  "the box fills the window: " + media.width + "x" + media.height)
        const corner = media.mapToItem(null, 0, 0)
        compare(corner.x, 0)
        compare(corner.y, 0)
        compare(control(page, "fullScreenButton").Accessible.name,
                L10n.text("Exit full screen", "إنهاء ملء الشاشة"))
        // Out of the page, the bar still reads as a tape in both languages:
        // play sits on the left, as the timeline starts there.
        const play = control(page, "playButton").mapToItem(null, 0, 0).x
        verify(play < window.width / 2, "play button at x " + play)

        keyClick(data.key)
        verify(!page.fullScreen)
        tryCompare(window, "visibility", Window.Windowed, 3000)
        tryCompare(media, "width", page.width)
        compare(media.height, Math.round(page.width * 9 / 16))
        compare(control(page, "fullScreenButton").Accessible.name,
                L10n.text("Full screen", "ملء الشاشة"))
        // Keys still reach the page.
        keyClick(Qt.Key_Space)
        tryCompare(page.player, "paused", true)
        verify(!page.player.ended)
    }

    function test_closing_the_page_in_full_screen_gives_the_window_back() {
        const page = openPlaying(tone)
        const window = testCase.Window.window
        keyClick(Qt.Key_F)
        tryCompare(window, "visibility", Window.FullScreen, 3000)
        // Any pop of the section's stack, not only the arrow (which the box
        // covers in full screen).
        Navigators.popCurrent()
        tryCompare(stack, "depth", 1)
        tryCompare(window, "visibility", Window.Windowed, 3000)
        tryVerify(() => MediaProbe.playerCount(stack) === 0, 3000, "the player is gone")
    }

    function test_the_bar_hides_while_the_pointer_rests_and_returns_when_it_moves() {
        const page = openPlaying(tone)
        const media = box(page)
        mouseMove(media, media.width / 2, media.height / 3)
        verify(page.controlsShown)
        tryCompare(page, "controlsShown", false, 5000)
        // The way back stays in view while the bar is hidden.
        tryCompare(findChild(page, "mediaControls").parent, "opacity", 0)
        const arrow = control(page, "backArrow")
        verify(arrow.visible && arrow.opacity === 1, "the back arrow stays")
        verify(control(page, "mediaTitle").visible)
        mouseMove(media, media.width / 2 + 20, media.height / 3)
        verify(page.controlsShown, "a move brings the bar back")
        tryCompare(page, "controlsShown", false, 5000)
        keyClick(Qt.Key_Up)
        verify(page.controlsShown, "a key brings the bar back")

        // Paused, the bar stays.
        keyClick(Qt.Key_Space)
        tryCompare(page.player, "paused", true)
        wait(page.controlsHideDelay + 500)
        verify(page.controlsShown)
    }

    function test_every_control_has_a_name_and_tab_reaches_it_data() {
        return [
            { tag: "English", locale: "en",
              names: ["Back", "Seek", "Pause", "Mute", "Volume", "Playback speed", "Full screen"] },
            { tag: "Arabic", locale: "ar",
              names: ["رجوع", "موضع التشغيل", "إيقاف مؤقت", "كتم الصوت", "مستوى الصوت",
                      "سرعة التشغيل", "ملء الشاشة"] },
        ]
    }
    function test_every_control_has_a_name_and_tab_reaches_it(data) {
        SettingsController.updateLocale(data.locale)
        // The long file: the short one would pause by itself at its end.
        const page = openPlaying(tone)
        const window = testCase.Window.window
        const reached = []
        for (let i = 0; i < 12; ++i) {
            keyClick(Qt.Key_Tab)
            const item = window.activeFocusItem
            if (item && item.Accessible.name && reached.indexOf(item.Accessible.name) < 0)
                reached.push(item.Accessible.name)
        }
        for (const name of data.names)
            verify(reached.indexOf(name) >= 0, name + " is reached by Tab; reached: " + reached)
        // Enter presses the focused button, like Space.
        while (window.activeFocusItem !== control(page, "playButton"))
            keyClick(Qt.Key_Tab)
        verify(page.player.playing)
        keyClick(Qt.Key_Return)
        tryCompare(page.player, "paused", true)
        verify(!page.player.ended)
    }

    function test_speed_menu_sets_the_playback_rate() {
        const page = openPlaying(tone)
        const speedButton = control(page, "speedButton")
        compare(speedButton.label, "1×")
        mouseClick(speedButton)
        const menu = control(page, "speedMenu")
        tryCompare(menu, "opened", true)
        compare(menu.count, 6)
        const labels = []
        for (let i = 0; i < menu.count; ++i)
            labels.push(menu.itemAt(i).text)
        compare(labels, ["0.5×", "0.75×", "Normal", "1.25×", "1.5×", "2×"])
        verify(menu.itemAt(2).checked)
        mouseClick(menu.itemAt(5))
        tryCompare(page.player, "speed", 2)
        compare(speedButton.label, "2×")
        verify(menu.itemAt(5).checked && !menu.itemAt(2).checked)
        // Twice as fast: the position moves clearly faster than the clock
        // (at the normal speed it would keep pace with it). Measured against
        // the time that really passed, so a busy machine slows both alike.
        const start = page.player.position
        const startedAt = Date.now()
        const rate = () => (page.player.position - start) / Math.max(0.001, (Date.now() - startedAt) / 1000)
        tryVerify(() => Date.now() - startedAt >= 1000 && rate() > 1.3, 5000,
                  "moves " + rate().toFixed(2) + " seconds a second")
    }

    function test_seek_bar_shows_the_times_and_seeks_data() {
        return [
            { tag: "English", locale: "en" },
            // Not mirrored: the elapsed time stays at the left, the start of the bar too.
            { tag: "Arabic", locale: "ar" },
        ]
    }
    // The whole bar runs left to right in both languages, so that the
    // timeline, the play glyph (which points right in both) and the buttons
    // agree: play, mute and volume on the left, the volume filling from the
    // left, Right on the seek bar going forward.
    function test_the_bar_reads_left_to_right_in_both_languages_data() {
        return [
            { tag: "English", locale: "en" },
            { tag: "Arabic", locale: "ar" },
        ]
    }
    function test_the_bar_reads_left_to_right_in_both_languages(data) {
        SettingsController.updateLocale(data.locale)
        const page = openPlaying(tone)
        const x = name => control(page, name).mapToItem(page, 0, 0).x
        verify(x("playButton") < x("muteButton") && x("muteButton") < x("volumeSlider")
               && x("volumeSlider") < x("speedButton") && x("speedButton") < x("fullScreenButton"),
               "buttons left to right")
        verify(x("elapsedTime") < x("seekSlider") && x("seekSlider") < x("totalTime"), "times left to right")
        const volume = control(page, "volumeSlider")
        page.player.volume = 20
        tryVerify(() => volume.visualPosition > 0.15 && volume.visualPosition < 0.25, 3000,
                  "the volume fills from the left: " + volume.visualPosition)
        // By the keyboard: Tab to the seek bar, Right goes forward.
        const seek = control(page, "seekSlider")
        for (let i = 0; i < 12 && !seek.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(seek.activeFocus, "Tab reaches the seek bar")
        const before = page.player.position
        keyClick(Qt.Key_Right)
        tryVerify(() => page.player.position >= before + 4, 3000, "forward: " + page.player.position)
        tryVerify(() => seek.visualPosition > 0.3, 3000, "the played part grows from the left")
    }

    // A screen reader reads each slider's value within its range: seconds
    // of the file for the seek bar, percent for the volume.
    function test_sliders_tell_screen_readers_their_range() {
        const page = openPlaying(tone)
        page.player.volume = 40
        keyClick(Qt.Key_Space)
        tryCompare(page.player, "paused", true)
        const sliders = TestAccessibility.tree(control(page, "mediaControls"))
            .filter(node => node.role === 0x33 /* QAccessible::Slider */)
        const seek = sliders.find(node => node.name === "Seek")
        const volume = sliders.find(node => node.name === "Volume")
        verify(seek && volume, JSON.stringify(sliders))
        compare(seek.minimum, 0)
        fuzzyCompare(seek.maximum, 12, 0.2)
        fuzzyCompare(seek.value, page.player.position, 0.1)
        verify(seek.value > 0, "played a little: " + seek.value)
        compare(seek.description, control(page, "elapsedTime").text + " of 0:12")
        compare(volume.minimum, 0)
        compare(volume.maximum, 100)
        compare(volume.value, 40)
        compare(volume.description, "40%")
    }

    // At its end a file shows its whole length as played, not a second
    // short of it.
    function test_the_end_shows_the_whole_time() {
        const page = openPlaying(pattern)
        tryCompare(page.player, "ended", true, 6000)
        compare(control(page, "totalTime").text, "0:03")
        tryCompare(control(page, "elapsedTime"), "text", "0:03")
        const seek = control(page, "seekSlider")
        compare(seek.value, seek.to)
    }

    // Stands in for the engine: the test ends a download asked for.
    QtObject {
        id: fakeEngine
        signal contentDownloadedAgain(var contentId, bool succeeded)
        property var redownloadingContentId: -1
        property var redownloadReceived: 0
        property var redownloadTotal: 0
        property var calls: []
        function downloadContentAgain(contentId) {
            calls = calls.concat([Number(contentId)])
            redownloadingContentId = Number(contentId)
        }
        function finish(succeeded) {
            const id = redownloadingContentId
            redownloadingContentId = -1
            contentDownloadedAgain(id, succeeded)
        }
    }

    // A missing file: the box says so and offers to download it again; once
    // the engine has it back, it plays.
    function test_a_missing_file_is_offered_for_downloading_again_data() {
        return [
            { tag: "English", locale: "en", message: "This file is not on this computer.", button: "Download it again" },
            { tag: "Arabic", locale: "ar", message: "هذا الملف غير موجود على هذا الجهاز.", button: "نزّله مرة أخرى" },
        ]
    }
    function test_a_missing_file_is_offered_for_downloading_again(data) {
        SettingsController.updateLocale(data.locale)
        fakeEngine.calls = []
        const stored = "/storage/contents/8/tone-" + data.locale + ".mp3"
        TestFiles.remove(stored.substring(1))
        Navigators.pushWidget(sectionKey, mediaPageComponent, { filePath: stored, contentId: 8, engine: fakeEngine })
        const page = stack.currentItem
        tryCompare(stack, "busy", false)
        const offer = control(page, "redownloadOffer")
        verify(offer.visible)
        compare(control(page, "redownloadMessage").text, data.message)
        verify(TestAccessibility.tree(page).some(node => node.role === 0x08 && node.name === data.message),
               "announced")
        const button = control(page, "redownloadButton")
        compare(button.text, data.button)
        mouseClick(button)
        compare(fakeEngine.calls, [8])
        verify(control(page, "redownloadProgress").visible)
        verify(!page.player.playing)
        verify(TestFiles.writeBytes(stored.substring(1), TestFiles.readBytes(tone.substring(1))))
        fakeEngine.finish(true)
        tryVerify(() => page.player.playing && page.player.position > 0, 5000, "plays once it is back")
        verify(!offer.visible)
    }

    // A computer without a sound device (mpv given an output that cannot
    // open): the file plays on without sound and the page says so, in
    // words a screen reader announces; the log says why.
    function test_no_sound_output_plays_without_sound_data() {
        return [
            { tag: "MP3, English", file: tone, locale: "en",
              notice: "No sound output is available on this computer" },
            { tag: "MP4, Arabic", file: pattern, locale: "ar", notice: "لا يتوفر مخرج للصوت على هذا الجهاز" },
        ]
    }
    function test_no_sound_output_plays_without_sound(data) {
        SettingsController.updateLocale(data.locale)
        MediaProbe.setMpvOptions("ao=pcm,ao-pcm-file=/nonexistent-folder/sound.wav")
        const logged = logMessages().length
        const page = open(data.file)
        const player = page.player
        tryVerify(() => player.playing && player.position > 0.5, 8000, "plays anyway: " + player.position)
        verify(!control(page, "playbackError").visible, "no 'cannot be played'")
        compare(player.errorString, "")
        const notice = control(page, "noSoundNotice")
        tryCompare(notice, "visible", true)
        const alerts = TestAccessibility.tree(page).filter(node => node.role === 0x08 /* AlertMessage */)
        compare(alerts.map(node => node.name), [data.notice])
        compare(logMessages().slice(logged),
                ["Media plays without sound: no sound output could be opened: " + data.file])
        closeWithTheArrow(page)
        MediaProbe.setMpvOptions("ao=null")
        // With an output, nothing is said.
        const again = openPlaying(data.file)
        verify(!control(again, "noSoundNotice").visible)
    }
    function test_seek_bar_shows_the_times_and_seeks(data) {
        SettingsController.updateLocale(data.locale)
        const page = openPlaying(tone)
        compare(control(page, "totalTime").text, "0:12")
        compare(control(page, "elapsedTime").text, "0:00")
        verify(control(page, "elapsedTime").mapToItem(page, 0, 0).x < control(page, "totalTime").mapToItem(page, 0, 0).x)
        const slider = control(page, "seekSlider")
        // A click at three quarters of the bar.
        mouseClick(slider, slider.leftPadding + slider.availableWidth * 0.75, slider.height / 2)
        tryVerify(() => page.player.position >= 8.5, 3000, "seeks to 9 s: " + page.player.position)
        tryCompare(control(page, "elapsedTime"), "text", "0:09", 1500)
    }

    function test_clock_texts_data() {
        return [
            { tag: "zero", seconds: 0, longForm: false, text: "0:00" },
            { tag: "under a minute", seconds: 59.9, longForm: false, text: "0:59" },
            { tag: "minutes", seconds: 754, longForm: false, text: "12:34" },
            { tag: "an hour", seconds: 3600, longForm: false, text: "1:00:00" },
            { tag: "short in a long file", seconds: 5, longForm: true, text: "0:00:05" },
            { tag: "hours", seconds: 37925, longForm: true, text: "10:32:05" },
            { tag: "unknown", seconds: NaN, longForm: false, text: "0:00" },
        ]
    }
    function test_clock_texts(data) {
        const page = open("")
        compare(control(page, "mediaControls").clock(data.seconds, data.longForm), data.text)
    }

    function test_resume_chip_offers_the_kept_position_data() {
        return [
            { tag: "English", locale: "en", label: "Resume at 0:08" },
            { tag: "Arabic", locale: "ar", label: "استئناف من 0:08" },
        ]
    }
    function test_resume_chip_offers_the_kept_position(data) {
        SettingsController.updateLocale(data.locale)
        SettingsController.setReadingPosition(tone, 8)
        const page = openPlaying(tone)
        verify(page.player.position < 2, "still starts at the beginning")
        const chip = control(page, "resumeChip")
        verify(chip.visible)
        compare(chip.text, data.label)
        compare(chip.Accessible.name, data.label)
        mouseClick(chip)
        tryVerify(() => page.player.position >= 8, 3000, "resumed: " + page.player.position)
        verify(page.player.playing)
        verify(!chip.visible, "taken, the offer goes")
    }

    function test_no_resume_chip_without_a_kept_position_data() {
        return [
            { tag: "none kept", kept: undefined },
            { tag: "too early to offer", kept: 3 },
        ]
    }
    function test_no_resume_chip_without_a_kept_position(data) {
        SettingsController.setReadingPosition(tone, data.kept)
        const page = openPlaying(tone)
        verify(!control(page, "resumeChip").visible)
    }

    function test_closing_keeps_where_the_user_left_data() {
        return [
            { tag: "left midway", file: tone, keptBefore: undefined, seekTo: 7.5, kept: 7 },
            { tag: "left in the first seconds", file: tone, keptBefore: undefined, seekTo: -1,
              kept: undefined },
            { tag: "an earlier place survives a short look", file: tone, keptBefore: 9, seekTo: -1,
              kept: 9 },
            { tag: "watched to the end", file: pattern, keptBefore: 2, seekTo: -1, toEnd: true,
              kept: undefined },
        ]
    }
    function test_closing_keeps_where_the_user_left(data) {
        SettingsController.setReadingPosition(data.file, data.keptBefore)
        const page = openPlaying(data.file)
        if (data.seekTo >= 0) {
            page.player.seek(data.seekTo)
            tryVerify(() => page.player.position >= data.seekTo, 3000, "seeked")
        }
        if (data.toEnd)
            tryCompare(page.player, "ended", true, 6000)
        closeWithTheArrow(page)
        const kept = SettingsController.readingPosition(data.file)
        if (data.kept === undefined)
            compare(kept, undefined)
        else  // whole seconds, give or take the frame playing while the page closed
            fuzzyCompare(Number(kept), data.kept, 1)
    }

    function test_screen_is_kept_awake_only_while_playing() {
        if (!MediaProbe.screenSaverPresent)
            skip("no session bus: run under dbus-run-session")
        const page = openPlaying(tone)
        tryCompare(MediaProbe, "inhibitions", 1, 3000)
        verify(page.player.keepingScreenAwake)
        keyClick(Qt.Key_Space)
        tryCompare(MediaProbe, "inhibitions", 0, 3000)
        keyClick(Qt.Key_Space)
        tryCompare(MediaProbe, "inhibitions", 1, 3000)
        closeWithTheArrow(page)
        tryCompare(MediaProbe, "inhibitions", 0, 3000)
    }

    function test_a_video_that_ends_releases_the_screen() {
        if (!MediaProbe.screenSaverPresent)
            skip("no session bus: run under dbus-run-session")
        const page = openPlaying(pattern)
        tryCompare(MediaProbe, "inhibitions", 1, 3000)
        tryCompare(page.player, "ended", true, 6000)
        verify(!page.player.playing)
        tryCompare(MediaProbe, "inhibitions", 0, 3000)
        // From the end, play starts over.
        compare(control(page, "playButton").Accessible.name, "Play again")
        mouseClick(control(page, "playButton"))
        tryVerify(() => page.player.playing && page.player.position < 2, 3000, "plays again")
    }
}
