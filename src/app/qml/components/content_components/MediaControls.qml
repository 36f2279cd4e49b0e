// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// The control bar along the bottom of the media box, laid out as desktop
// players do: the seek bar between the elapsed and the total time, then
// play/pause, mute and volume on the left and speed and full screen on the
// right. The whole bar reads left to right in every language, as a tape runs
// and as the play glyph points: time, the play button and the sliders never
// disagree about which way is forward. Its texts follow the UI language.
Item {
    id: bar

    required property MpvPlayer player
    property bool fullScreen: false
    // The pointer or a drag is on the bar, or the speed menu is open: the
    // page does not hide the bar under the user's hand.
    readonly property bool busy: barHover.hovered || seekSlider.pressed || volumeSlider.pressed
                                 || speedMenu.opened

    signal fullScreenToggled()

    component SpeedItem: MenuItem {
        required property real speed
        // A menu lives in the window's overlay, outside the page's
        // mirroring: its items follow the UI language themselves.
        LayoutMirroring.enabled: L10n.isRightToLeft
        text: bar.speedLabel(speed)
        checkable: true
        checked: bar.player.speed === speed
        onTriggered: {
            bar.player.speed = speed
            // A click toggles a checkable item; the tick follows the player.
            checked = Qt.binding(() => bar.player.speed === speed)
        }
    }

    // "m:ss", or "h:mm:ss" when `longForm` (a file of an hour or more).
    function clock(seconds, longForm) {
        const whole = Math.max(0, Math.floor(Number(seconds) || 0))
        const hours = Math.floor(whole / 3600)
        const minutes = Math.floor(whole / 60) % 60
        const secs = whole % 60
        const two = n => (n < 10 ? "0" : "") + n
        return longForm || hours > 0 ? hours + ":" + two(minutes) + ":" + two(secs)
                                     : minutes + ":" + two(secs)
    }

    function speedLabel(speed) {
        return speed === 1 ? L10n.text("Normal", "عادية") : speed + "×"
    }

    implicitHeight: column.implicitHeight + 8

    HoverHandler {
        id: barHover
    }

    // Darkens the picture under the bar so that white controls read on any
    // frame.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: -24
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.45; color: Qt.rgba(0, 0, 0, 0.55) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
        }
    }

    // The time shown as played: the whole duration once at the end (mpv's
    // last position falls a frame short of it).
    readonly property real shownPosition: player.ended && player.duration > 0 ? player.duration : player.position

    ColumnLayout {
        id: column
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottomMargin: 4
        spacing: 0

        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            readonly property bool longForm: bar.player.duration >= 3600

            Text {
                objectName: "elapsedTime"
                text: bar.clock(bar.shownPosition, parent.longForm)
                font: AppTheme.current.typography.body
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                Layout.minimumWidth: clockMetrics.width
                Accessible.name: L10n.text("Elapsed time ", "الوقت المنقضي ") + text
            }

            MediaSlider {
                id: seekSlider
                objectName: "seekSlider"
                Layout.fillWidth: true
                name: L10n.text("Seek", "موضع التشغيل")
                // Read out as the clock shows it.
                valueText: L10n.text(bar.clock(value, parent.longForm) + " of " + bar.clock(to, parent.longForm),
                                     bar.clock(value, parent.longForm) + " من " + bar.clock(to, parent.longForm))
                from: 0
                to: Math.max(bar.player.duration, 0.001)
                // No step: a slider snaps its value to the step, and a click
                // on the bar must seek where it lands. The arrow keys step
                // five seconds, toward the side they point to.
                enabled: bar.player.loaded
                onMoved: bar.player.seek(value)
                Keys.onLeftPressed: bar.player.seekRelative(-5)
                Keys.onRightPressed: bar.player.seekRelative(5)
            }
            // Follows playback except while the user drags it.
            Binding {
                target: seekSlider
                property: "value"
                value: bar.shownPosition
                when: !seekSlider.pressed
                restoreMode: Binding.RestoreNone
            }

            Text {
                objectName: "totalTime"
                text: bar.clock(bar.player.duration, parent.longForm)
                font: AppTheme.current.typography.body
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                Layout.minimumWidth: clockMetrics.width
                Accessible.name: L10n.text("Total time ", "المدة الكاملة ") + text
            }

            TextMetrics {
                id: clockMetrics
                font: AppTheme.current.typography.body
                text: parent.longForm ? "0:00:00" : "00:00"
            }
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true

            MediaControlButton {
                id: playButton
                objectName: "playButton"
                // The play, pause and replay glyphs point the same way in
                // both languages, as on every media player (and as the bar
                // runs).
                glyph: bar.player.ended ? "\uf01e" : bar.player.playing ? "\uf04c" : "\uf04b"
                name: bar.player.ended ? L10n.text("Play again", "إعادة التشغيل")
                                       : bar.player.playing ? L10n.text("Pause", "إيقاف مؤقت")
                                                            : L10n.text("Play", "تشغيل")
                shortcutHint: L10n.text("Space", "مسافة")
                enabled: bar.player.source.length > 0
                onClicked: bar.player.togglePause()
            }

            MediaControlButton {
                id: muteButton
                objectName: "muteButton"
                glyph: bar.player.muted || bar.player.volume === 0 ? "\uf6a9"
                       : bar.player.volume < 50 ? "\uf027" : "\uf028"
                name: bar.player.muted ? L10n.text("Unmute", "إلغاء كتم الصوت")
                                       : L10n.text("Mute", "كتم الصوت")
                shortcutHint: "M"
                onClicked: bar.player.muted = !bar.player.muted
            }

            MediaSlider {
                id: volumeSlider
                objectName: "volumeSlider"
                Layout.preferredWidth: 110
                name: L10n.text("Volume", "مستوى الصوت")
                valueText: Math.round(value) + "%"
                from: 0
                to: 100
                stepSize: 5
                onMoved: {
                    bar.player.volume = value
                    if (value > 0)
                        bar.player.muted = false
                }
            }
            Binding {
                target: volumeSlider
                property: "value"
                value: bar.player.muted ? 0 : bar.player.volume
                when: !volumeSlider.pressed
                restoreMode: Binding.RestoreNone
            }

            Item {
                Layout.fillWidth: true
            }

            MediaControlButton {
                id: speedButton
                objectName: "speedButton"
                label: bar.player.speed === 1 ? "1×" : bar.player.speed + "×"
                name: L10n.text("Playback speed", "سرعة التشغيل")
                onClicked: speedMenu.opened ? speedMenu.close() : speedMenu.open()

                Menu {
                    id: speedMenu
                    objectName: "speedMenu"
                    // Opens above the button, where the bar leaves room.
                    y: -height - 4
                    x: speedButton.width - width

                    SpeedItem { speed: 0.5 }
                    SpeedItem { speed: 0.75 }
                    SpeedItem { speed: 1 }
                    SpeedItem { speed: 1.25 }
                    SpeedItem { speed: 1.5 }
                    SpeedItem { speed: 2 }
                }
            }

            MediaControlButton {
                id: fullScreenButton
                objectName: "fullScreenButton"
                glyph: bar.fullScreen ? "\uf066" : "\uf065"
                name: bar.fullScreen ? L10n.text("Exit full screen", "إنهاء ملء الشاشة")
                                     : L10n.text("Full screen", "ملء الشاشة")
                shortcutHint: "F"
                onClicked: bar.fullScreenToggled()
            }
        }
    }
}
