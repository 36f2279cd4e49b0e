// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// One sync operation, the running one or one in the queue: its language and
// audience, and its status. The running one also follows the engine's live
// progress: what this run has stored so far and the file being downloaded. A
// download has a button that pauses or resumes it; a queued one also offers
// to cancel it while it has stored nothing, and to remove what it stored
// once it has. The screen does the rest.
ColumnLayout {
    id: activity

    enum DownloadStatus { Downloading, Inqueue, Paused }

    // A row of the running or the queued operations.
    property var operation: ({})
    property bool isCurrent: false
    property QtObject engine: Engine

    // Asks for this row's download to be paused (true) or resumed (false).
    signal pauseToggled(bool pause)
    // Asks for this queued download to go, with nothing stored yet.
    signal cancelRequested()
    // Asks for what this download stored to be removed, and the download.
    signal removeRequested()

    readonly property bool paused: Number(operation.is_paused) === 1
    readonly property bool isDownload: operation.id !== undefined && Number(operation.is_update) === 0
    // The engine moves the progress mark with the first content it stores.
    readonly property bool storedSomething: operation.last_content_id !== undefined
                                            && operation.last_content_id !== null
    readonly property int status: paused ? ActivityContainer.Paused
                                         : isCurrent ? ActivityContainer.Downloading : ActivityContainer.Inqueue
    readonly property color textColor: isCurrent ? "white" : Universal.foreground
    readonly property ThemeData theme: AppTheme.current
    // The engine reports on the operation it runs now; this box shows it only
    // while that is this row's operation.
    readonly property bool showsProgress: isCurrent && engine !== null
                                          && operation.id !== undefined
                                          && Number(engine.runningOperationId) === Number(operation.id)

    spacing: 6

    // The engine's figures for the whole download: contents stored, the
    // server's total (-1 when it does not tell) and the pace so far.
    readonly property real contentsStored: engine ? Number(engine.contentsStored) : 0
    readonly property real contentsTotal: engine ? Number(engine.contentsTotal) : -1
    readonly property real contentsPerMinute: engine ? Number(engine.contentsPerMinute) : 0

    function count(value) {
        return Number(value).toLocaleString(Qt.locale("en"), "f", 0)
    }

    // "about 3 min left", from the pace so far; "" while there is none.
    function timeLeftText() {
        if (contentsPerMinute <= 0 || contentsTotal <= 0)
            return ""
        const minutes = Math.max(0, contentsTotal - contentsStored) / contentsPerMinute
        if (minutes < 1)
            return L10n.text("less than a minute left", "بقي أقل من دقيقة")
        if (minutes < 60)
            return L10n.compose(L10n.text("about %1 min left", "بقي نحو %1 دقيقة"), [Math.round(minutes)])
        const hours = Math.floor(minutes / 60)
        return L10n.compose(L10n.text("about %1 h %2 min left", "بقي نحو %1 ساعة و%2 دقيقة"),
                            [hours, Math.round(minutes - hours * 60)])
    }

    // Where the whole download stands: "2,377 of 3,000 contents · about 3 min
    // left" when the server tells the total, else the count and the pace.
    function overallText() {
        if (contentsTotal > 0) {
            const done = L10n.compose(L10n.text("%1 of %2 contents", "%1 من %2 محتوى"),
                                      [count(contentsStored), count(contentsTotal)])
            const left = timeLeftText()
            return left === "" ? done : done + " · " + left
        }
        if (contentsPerMinute > 0)
            return L10n.compose(L10n.text("%1 contents · %2 contents a minute", "%1 محتوى · %2 محتوى في الدقيقة"),
                                [count(contentsStored), count(Math.round(contentsPerMinute))])
        return L10n.text("Contents stored in this run: ", "المحتويات المخزنة في هذا التشغيل: ") + count(contentsStored)
    }

    function titleBuilder() {
        const audience = operation.type === "muslim" ? L10n.text("Muslim", "مسلم")
                                                     : L10n.text("Non-Muslim", "تعرف على الإسلام")
        return L10n.compose(L10n.text("%1 - (%2 content)", "محتويات اللغة (%1 - %2)"),
                            [operation.original_name, audience])
    }

    function statusText() {
        switch (status) {
        case ActivityContainer.Downloading:
            // Stopped for disk space: the note below says so instead.
            if (engine && Number(engine.spaceNeeded) > 0)
                return ""
            // The engine asks the server every few seconds and goes on by
            // itself when it answers.
            if (engine && engine.offline)
                return L10n.text("Waiting for the server", "في انتظار الخادم")
            return L10n.text("Downloading...", "جارى التحميل...")
        case ActivityContainer.Paused:
            return "Paused"
        default:
            return ""
        }
    }

    // Title at the start and status at the end of one line; two lines when
    // they do not fit side by side.
    GridLayout {
        id: titleLine
        Layout.fillWidth: true
        columns: title.implicitWidth + statusLabel.implicitWidth + columnSpacing <= width ? 2 : 1
        columnSpacing: 16
        rowSpacing: 2

        Text {
            id: title
            objectName: "activityTitle"
            Layout.fillWidth: true
            text: activity.titleBuilder()
            font: activity.theme.typography.bodyStrong
            color: activity.textColor
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: statusLabel
            objectName: "activityStatus"
            Layout.alignment: titleLine.columns === 2 ? Qt.AlignRight | Qt.AlignVCenter : Qt.AlignLeft
            visible: text.length > 0
            text: activity.statusText()
            font: activity.theme.typography.body
            color: activity.textColor
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // A button outlined in the row's own text colour: white on the running
    // download's accent box, the theme's text colour in the queue.
    component RowButton: Button {
        id: rowButton
        Accessible.onPressAction: clicked()
        leftPadding: 16
        rightPadding: 16
        contentItem: Text {
            text: rowButton.text
            font: activity.theme.typography.body
            color: activity.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitWidth: 96
            implicitHeight: 32
            radius: 16
            color: rowButton.down ? Qt.rgba(0.5, 0.5, 0.5, 0.3)
                                  : rowButton.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent"
            border.width: rowButton.visualFocus ? 3 : 1.5
            border.color: activity.textColor
        }
    }

    RowLayout {
        visible: activity.isDownload
        Layout.alignment: Qt.AlignLeft
        spacing: 8

        RowButton {
            objectName: "pauseButton"
            text: activity.paused ? L10n.text("Resume", "استئناف") : L10n.text("Pause", "إيقاف مؤقت")
            // Which download, for a screen reader going from button to button.
            Accessible.name: text + ": " + activity.titleBuilder()
            onClicked: activity.pauseToggled(!activity.paused)
        }
        RowButton {
            objectName: "cancelButton"
            visible: !activity.isCurrent && !activity.storedSomething
            text: L10n.text("Cancel", "إلغاء")
            Accessible.name: text + ": " + activity.titleBuilder()
            onClicked: activity.cancelRequested()
        }
        RowButton {
            objectName: "removeButton"
            visible: !activity.isCurrent && activity.storedSomething
            text: L10n.text("Remove", "إزالة")
            Accessible.name: text + ": " + activity.titleBuilder()
            onClicked: activity.removeRequested()
        }
    }

    // The run stopped before a file that does not fit on the disk; it goes on
    // by itself once there is room.
    Text {
        objectName: "diskSpaceNote"
        Layout.fillWidth: true
        visible: activity.isCurrent && activity.engine !== null && Number(activity.engine.spaceNeeded) > 0
        text: !visible ? ""
              : L10n.text("Not enough disk space: " + L10n.formatBytes(activity.engine.spaceNeeded) + " needed, "
                          + L10n.formatBytes(activity.engine.spaceFree) + " free",
                          "لا توجد مساحة كافية على القرص: المطلوب " + L10n.formatBytes(activity.engine.spaceNeeded)
                          + "، المتاح " + L10n.formatBytes(activity.engine.spaceFree))
        font: activity.theme.typography.bodyStrong
        color: activity.textColor
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ColumnLayout {
        objectName: "liveProgress"
        visible: activity.showsProgress
        Layout.fillWidth: true
        spacing: 4

        Text {
            objectName: "runningFrom"
            visible: activity.engine !== null && String(activity.engine.runningFrom || "").length > 0
            Layout.fillWidth: true
            text: L10n.compose(L10n.text("From the library at %1", "من المكتبة على العنوان %1"),
                               [activity.engine ? String(activity.engine.runningFrom || "") : ""])
            font: activity.theme.typography.body
            color: activity.textColor
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Text {
            objectName: "storedCount"
            Layout.fillWidth: true
            text: activity.overallText()
            font: activity.theme.typography.body
            color: activity.textColor
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        // The whole download, when the server tells how many contents it has.
        ProgressBar {
            objectName: "operationProgress"
            visible: activity.contentsTotal > 0
            Layout.fillWidth: true
            from: 0
            to: 1
            value: activity.contentsTotal > 0 ? Math.min(1, activity.contentsStored / activity.contentsTotal) : 0
            Accessible.name: L10n.text("Progress of the download: ", "تقدم التنزيل: ") + Math.round(value * 100) + "%"
            Accessible.ignored: !visible
            Universal.accent: activity.isCurrent ? "white" : AppTheme.current.accent
            background: Rectangle {
                implicitHeight: 6
                implicitWidth: 100
                radius: 3
                color: activity.isCurrent ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0.5, 0.5, 0.5, 0.25)
            }
        }

        RowLayout {
            visible: activity.engine !== null && String(activity.engine.currentFile).length > 0
            Layout.fillWidth: true
            spacing: 12

            Text {
                objectName: "currentFile"
                Layout.fillWidth: true
                text: activity.engine ? String(activity.engine.currentFile) : ""
                font: activity.theme.typography.body
                color: activity.textColor
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideMiddle
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "fileBytes"
                text: !activity.engine ? ""
                      : Number(activity.engine.fileTotal) > 0
                        ? L10n.formatBytes(activity.engine.fileReceived) + " / " + L10n.formatBytes(activity.engine.fileTotal)
                        : L10n.formatBytes(activity.engine.fileReceived)
                font: activity.theme.typography.body
                color: activity.textColor
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ProgressBar {
            id: fileBar
            objectName: "fileProgress"
            visible: activity.engine !== null && String(activity.engine.currentFile).length > 0
            Layout.fillWidth: true
            from: 0
            to: 1
            // Qt 6.4 gives a progress bar no value a screen reader can read:
            // the name carries it.
            Accessible.name: indeterminate ? L10n.text("Progress of the file", "تقدم الملف")
                                           : L10n.text("Progress of the file: ", "تقدم الملف: ")
                                             + Math.round(value * 100) + "%"
            // An unknown size moves without a value.
            indeterminate: !activity.engine || Number(activity.engine.fileTotal) <= 0
            value: activity.engine && Number(activity.engine.fileTotal) > 0
                   ? Number(activity.engine.fileReceived) / Number(activity.engine.fileTotal) : 0
            // White on the accent box.
            Universal.accent: activity.isCurrent ? "white" : AppTheme.current.accent
            background: Rectangle {
                implicitHeight: 4
                implicitWidth: 100
                radius: 2
                color: activity.isCurrent ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0.5, 0.5, 0.5, 0.25)
            }
        }
    }
}
