// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// What a page says when a content's file is missing or damaged, with the
// offer to download the content's files again: the engine fetches them
// before its other work (the old file is replaced only by a whole new one),
// its progress shows here, and `downloaded` tells the page to open the file
// again. Announced as it appears (an alert with the message as its name).
Item {
    id: offer

    // The content whose files are fetched; the offer is left out for 0.
    property var contentId: 0
    property string message
    property color textColor: palette.windowText
    // The engine facade; tests hand in their own.
    property QtObject engine: Engine

    // The download asked for here has failed (the log says why).
    property bool failed: false
    readonly property bool offered: Number(contentId) > 0
    readonly property bool running: offered && engine !== null
                                    && Number(engine.redownloadingContentId) === Number(contentId)

    signal downloaded()

    function start() {
        if (!offered || running)
            return
        failed = false
        asked = true
        engine.downloadContentAgain(Number(contentId))
    }
    // Asked from this page: its end is this page's to report.
    property bool asked: false

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    // A page that says what is wrong itself leaves `message` empty.
    Accessible.ignored: !visible
    Accessible.role: message ? Accessible.AlertMessage : Accessible.Grouping
    Accessible.name: message
    Accessible.description: message

    Connections {
        target: offer.engine
        ignoreUnknownSignals: true
        function onContentDownloadedAgain(contentId, succeeded) {
            if (Number(contentId) !== Number(offer.contentId))
                return
            offer.asked = false
            if (succeeded)
                offer.downloaded()
            else
                offer.failed = true
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 12

        Label {
            objectName: "redownloadMessage"
            Layout.fillWidth: true
            visible: text !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.current.typography.bodyStrong
            color: offer.textColor
            text: offer.message
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Label {
            objectName: "redownloadFailure"
            Layout.fillWidth: true
            visible: offer.failed && !offer.running
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: AppTheme.current.typography.body
            color: "#C42B1C"
            text: L10n.text("The download did not succeed. Try again later.",
                            "لم ينجح التنزيل. أعد المحاولة لاحقًا.")
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        DefaultButton {
            objectName: "redownloadButton"
            Layout.alignment: Qt.AlignHCenter
            visible: offer.offered && !offer.running
            text: L10n.text("Download it again", "نزّله مرة أخرى")
            onClicked: offer.start()
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            visible: offer.running
            spacing: 4
            ProgressBar {
                objectName: "redownloadProgress"
                Layout.preferredWidth: 280
                readonly property real total: offer.engine ? Number(offer.engine.redownloadTotal) : 0
                readonly property real received: offer.engine ? Number(offer.engine.redownloadReceived) : 0
                // Until the size is known, a bar that only says work goes on.
                indeterminate: total <= 0
                value: total > 0 ? Math.min(1, received / total) : 0
                Accessible.name: progressText.text
            }
            Label {
                id: progressText
                objectName: "redownloadProgressText"
                Layout.alignment: Qt.AlignHCenter
                font: AppTheme.current.typography.body
                color: offer.textColor
                readonly property real total: offer.engine ? Number(offer.engine.redownloadTotal) : 0
                readonly property real received: offer.engine ? Number(offer.engine.redownloadReceived) : 0
                text: total > 0
                      ? L10n.compose(L10n.text("Downloading… %1 of %2", "جارٍ التنزيل… %1 من %2"),
                                     [L10n.formatBytes(received), L10n.formatBytes(total)])
                      : L10n.text("Downloading…", "جارٍ التنزيل…")
            }
        }
    }
}
