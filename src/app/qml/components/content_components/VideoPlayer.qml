// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Vexalo

// The media page of an MP4 or MP3 attachment. `filePath` is the attachment's
// stored path ("/storage/contents/12/talk.mp3"). When the page is made, the
// stored file is looked up once; a missing file plays nothing, and the box
// says so and offers to download it again (then plays it); otherwise it
// plays at once, from the start. A file mpv cannot
// play says so in the box, and mpv's reason goes to log.txt.
//
// A black box as wide as the page and nine sixteenths of that high, centred,
// holds the picture, fitted without cropping, and the control bar; the white
// back arrow lies over the top start corner, with the content's title beside
// it; both stay while the bar hides as the pointer rests during playback.
// Keys: Space play/pause, Left/Right 5 s back/on, Up/Down volume, M mute,
// F full screen, Escape leaves full screen. On a computer without a sound
// output the file plays without sound, and the page says so.
//
// Where the user left a file is kept per file; the page still starts at the
// beginning and offers to resume there for a few seconds.
FocusScope {
    id: page

    property string filePath
    // The content's title, at the top beside the back arrow.
    property string title
    // The content the file belongs to: a missing file is offered for
    // downloading again (0: not offered).
    property var contentId: 0
    // The engine facade; tests hand in their own.
    property QtObject engine: Engine

    // The local file behind `filePath`, looked up once; empty when there is
    // none.
    property string localPath: ""
    readonly property alias player: player
    readonly property alias controlsShown: chrome.shown
    property bool fullScreen: false

    // Shorter than this, a position is not worth offering to resume.
    readonly property real minimumResumeSeconds: 5
    // How long the pointer rests before the bar hides, in milliseconds.
    readonly property int controlsHideDelay: 2500

    property real keptPosition: -1
    property real lastPosition: 0
    property bool lastEnded: false
    property bool closed: false
    property int visibilityBeforeFullScreen: Window.Windowed
    // The window made full screen, kept: a page being destroyed may already
    // be out of it, and must still give it back its size.
    property QtObject fullScreenWindow: null

    Accessible.role: Accessible.Pane
    Accessible.name: L10n.text("Media player", "مشغل الوسائط")

    function enterFullScreen() {
        const window = page.Window.window
        if (fullScreen || !window)
            return
        visibilityBeforeFullScreen = window.visibility
        fullScreenWindow = window
        fullScreen = true
        window.showFullScreen()
        box.forceActiveFocus()
    }

    function leaveFullScreen() {
        if (!fullScreen)
            return
        fullScreen = false
        box.forceActiveFocus()
        const window = fullScreenWindow
        fullScreenWindow = null
        if (!window || window.visibility !== Window.FullScreen)
            return
        // Back to how the window was; the show functions rather than an
        // assignment to `visibility`, which Qt 6.4's QML compiler cannot take.
        if (visibilityBeforeFullScreen === Window.Maximized)
            window.showMaximized()
        else
            window.showNormal()
    }

    function toggleFullScreen() {
        if (fullScreen)
            leaveFullScreen()
        else
            enterFullScreen()
    }

    // Shows the bar and restarts its hiding delay.
    function wake() {
        chrome.shown = true
        hideTimer.restart()
    }

    // Keeps where the user left the file: a file watched to its end is
    // forgotten; a few seconds in is no place to come back to, so an earlier
    // kept position then stays as it was.
    function keepPosition() {
        if (localPath === "")
            return
        if (lastEnded)
            SettingsController.setReadingPosition(filePath, undefined)
        else if (lastPosition >= minimumResumeSeconds)
            SettingsController.setReadingPosition(filePath, Math.floor(lastPosition))
    }

    function close() {
        if (closed)
            return
        closed = true
        leaveFullScreen()
        keepPosition()
        player.stop()
    }

    Component.onCompleted: {
        box.forceActiveFocus()
        openFile()
    }
    function openFile() {
        localPath = StoredFiles.attachmentPath(filePath)
        if (localPath === "")
            return
        player.open(localPath)
        const kept = Number(SettingsController.readingPosition(filePath))
        if (kept >= minimumResumeSeconds) {
            keptPosition = kept
            resumeChip.offer(L10n.text("Resume at ", "استئناف من ")
                             + controls.clock(kept, kept >= 3600))
        }
    }
    // Leaving the stack silences the page and keeps the position at once;
    // the item itself goes after the pop transition, and with it the player.
    StackView.onDeactivating: {
        player.pause()
        keepPosition()
    }
    StackView.onRemoved: close()
    // Hidden while it stays on its stack (the library search opened over
    // it): silent, out of full screen, its position kept.
    onVisibleChanged: {
        if (visible || closed)
            return
        leaveFullScreen()
        player.pause()
        keepPosition()
    }
    Component.onDestruction: close()

    LogWriter {
        id: log
    }

    Connections {
        target: player
        // mpv's reason reaches log.txt beside the stored path; the page only
        // says that the file cannot be played.
        function onErrorStringChanged() {
            if (player.errorString.length > 0)
                log.write("Media could not be played: " + page.filePath + ": " + player.errorString)
        }
        function onPositionChanged() {
            if (player.loaded)
                page.lastPosition = player.position
        }
        function onEndedChanged() {
            page.lastEnded = player.ended
        }
        function onPlayingChanged() {
            page.wake()
        }
        function onSoundOutputChanged() {
            if (!player.soundOutput)
                log.write("Media plays without sound: no sound output could be opened: " + page.filePath)
        }
    }

    // The window may leave full screen by itself (the desktop's own key).
    Connections {
        target: page.Window.window
        function onVisibilityChanged() {
            if (page.fullScreen && page.Window.window.visibility !== Window.FullScreen)
                page.leaveFullScreen()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Rectangle {
        id: box
        objectName: "mediaBox"

        // In full screen the box leaves the page for the whole window.
        parent: page.fullScreen && page.Window.window ? page.Window.window.contentItem : page
        z: page.fullScreen ? 1000 : 0
        // Out of the page in full screen, so it carries the direction itself.
        LayoutMirroring.enabled: L10n.isRightToLeft
        LayoutMirroring.childrenInherit: true
        width: parent ? parent.width : 0
        // Nine sixteenths of the width, but never taller than the page, so
        // that the bar stays on screen in a wide, low window.
        height: parent ? (page.fullScreen ? parent.height
                                          : Math.min(parent.height, Math.round(parent.width * 9 / 16)))
                       : 0
        anchors.centerIn: parent
        color: "black"
        clip: true
        focus: true

        Keys.onPressed: event => {
            page.wake()
            switch (event.key) {
            case Qt.Key_Space:
                player.togglePause()
                break
            case Qt.Key_Left:
                player.seekRelative(-5)
                break
            case Qt.Key_Right:
                player.seekRelative(5)
                break
            case Qt.Key_Up:
                player.volume = player.volume + 5
                player.muted = false
                break
            case Qt.Key_Down:
                player.volume = player.volume - 5
                break
            case Qt.Key_M:
                player.muted = !player.muted
                break
            case Qt.Key_F:
                page.toggleFullScreen()
                break
            case Qt.Key_Escape:
                if (!page.fullScreen)
                    return
                page.leaveFullScreen()
                break
            default:
                return
            }
            event.accepted = true
        }

        MpvPlayer {
            id: player
            objectName: "mpvPlayer"
            anchors.fill: parent
        }

        // An MP3 plays over the black box; a faint note says what it is.
        IconGlyph {
            anchors.centerIn: parent
            visible: player.loaded && !player.hasVideo
            glyph: "\uf001"
            size: Math.min(parent.height / 3, 120)
            color: Qt.rgba(1, 1, 1, 0.25)
        }

        RedownloadOffer {
            objectName: "redownloadOffer"
            anchors.centerIn: parent
            // Above the picture's click area, which would take its clicks.
            z: 1
            width: Math.min(parent.width - 80, 460)
            visible: page.localPath === ""
            message: L10n.text("This file is not on this computer.", "هذا الملف غير موجود على هذا الجهاز.")
            textColor: "white"
            contentId: page.contentId
            engine: page.engine
            onDownloaded: page.openFile()
        }

        Text {
            objectName: "playbackError"
            anchors.centerIn: parent
            width: parent.width - 40
            visible: player.errorString.length > 0
            text: L10n.text("This file cannot be played.", "تعذّر تشغيل هذا الملف.")
            font: AppTheme.current.typography.bodyLarge
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        // Clicks on the picture: one plays or pauses, two switch full screen,
        // as in desktop players. Moving the pointer brings the bar back.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            cursorShape: chrome.shown ? Qt.ArrowCursor : Qt.BlankCursor
            onPositionChanged: page.wake()
            onClicked: {
                page.wake()
                player.togglePause()
            }
            onDoubleClicked: {
                // The first click of the two has already toggled playback.
                player.togglePause()
                page.toggleFullScreen()
            }
        }

        Item {
            id: chrome
            objectName: "mediaChrome"
            property bool shown: true
            anchors.fill: parent
            opacity: shown ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: 200 }
            }

            ResumeChip {
                id: resumeChip
                objectName: "resumeChip"
                anchors.left: parent.left
                anchors.bottom: controls.top
                anchors.leftMargin: 16
                anchors.bottomMargin: 12
                onAccepted: {
                    player.seek(page.keptPosition)
                    player.play()
                    box.forceActiveFocus()
                }
            }

            // Under the title, shown with the bar (not over the picture for
            // the whole film), and announced as it appears.
            Rectangle {
                objectName: "noSoundNotice"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 70
                visible: !player.soundOutput
                Accessible.ignored: !visible
                width: Math.min(parent.width - 40, noSoundRow.implicitWidth + 24)
                height: noSoundRow.implicitHeight + 12
                radius: 4
                color: Qt.rgba(0, 0, 0, 0.7)
                Accessible.role: Accessible.AlertMessage
                Accessible.name: noSoundText.text
                Accessible.description: noSoundText.text

                Row {
                    id: noSoundRow
                    anchors.centerIn: parent
                    spacing: 8
                    IconGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\uf6a9"
                        size: 18
                        color: "white"
                    }
                    Text {
                        id: noSoundText
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.text("No sound output is available on this computer",
                                        "لا يتوفر مخرج للصوت على هذا الجهاز")
                        font: AppTheme.current.typography.body
                        color: "white"
                    }
                }
            }

            MediaControls {
                id: controls
                objectName: "mediaControls"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                player: player
                fullScreen: page.fullScreen
                onFullScreenToggled: page.toggleFullScreen()
            }
        }

        // Hides the bar once the pointer has rested for the delay during
        // playback; while the user is on the bar or the resume offer shows,
        // it looks again later. Paused, the bar stays.
        Timer {
            id: hideTimer
            interval: page.controlsHideDelay
            onTriggered: {
                if (!player.playing)
                    return
                if (controls.busy || resumeChip.shown)
                    restart()
                else
                    chrome.shown = false
            }
        }
    }

    // The way back and what is playing stay in view while the control bar
    // hides: on a dark band along the top, so they read over a bright picture
    // too.
    Rectangle {
        objectName: "mediaHeader"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 70
        z: 5
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.6) }
            GradientStop { position: 1; color: "transparent" }
        }
        Text {
            objectName: "mediaTitle"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 80
            anchors.rightMargin: 20
            y: 15
            height: 40
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            text: page.title
            elide: Text.ElideRight
            font: AppTheme.current.typography.bodyStrong
            color: "white"
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    BackArrow {
        objectName: "backArrow"
        color: "white"
        escapeGoesBack: !page.fullScreen
    }
}
