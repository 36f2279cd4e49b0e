// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// One language with a line per audience. A line whose audience has no sync
// operation yet offers to queue one, after a confirmation; once any operation
// of that audience exists (even a completed one) the line shows a check mark
// and where the download stands (queued, downloading, paused, waiting for
// the server, downloaded), and a button beside it asks for that audience's
// contents to be removed (the screen confirms and removes). While they are
// being removed the line says so instead.
Rectangle {
    id: box

    // A row of the languages with their sync flags.
    property var language: ({})
    // Where its downloads stand, per audience: rows of the store's audience
    // states keyed by type ("muslim", "non-muslim"), absent for none.
    property var audienceStates: ({})
    property QtObject store: Store
    property QtObject engine: Engine

    readonly property bool hasSync: Number(language.has_sync) > 0
    readonly property bool hasMuslimContent: hasSync && Number(language.muslim_sync) > 0
    readonly property bool hasNonMuslimContent: hasSync && Number(language.non_muslim_sync) > 0
    readonly property ThemeData theme: AppTheme.current
    readonly property color accent: theme.accent
    readonly property color textColor: hasSync ? "white" : "#605E5C"
    // The language as this box names it, in the language the UI shows: a
    // stored code other than "en" or "ar" (a platform locale such as "C")
    // shows English, and so does the name.
    readonly property string localName: L10n.textOf(language["name_" + L10n.localeName])
    readonly property string languageText: L10n.compose("%1 - %2", [language.original_name, localName])

    // A download was queued: the screen reads its data again.
    signal refresh()
    // The user asks for what the library holds of one audience to go.
    signal removeRequested(bool isMuslim)

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 24
    radius: 8
    border.color: accent
    border.width: 1
    color: hasSync ? accent : "transparent"

    function audienceWord(isMuslim) {
        return isMuslim ? L10n.text("Muslim", "مسلم") : L10n.text("Non-Muslim", "تعرف على الإسلام")
    }

    // What a screen reader says of an audience's line: what pressing it does,
    // or that the audience is queued already.
    function lineName(isMuslim, queued) {
        const name = localName || L10n.textOf(language.original_name)
        if (queued)
            return L10n.compose(isMuslim ? L10n.text("%1 for Muslims: %2", "%1 للمسلمين: %2")
                                         : L10n.text("%1 for non-Muslims: %2", "%1 لغير المسلمين: %2"),
                                [name, stateText(isMuslim) || L10n.text("added to the downloads", "أضيفت إلى التنزيلات")])
        return L10n.compose(isMuslim ? L10n.text("Download %1 for Muslims", "تنزيل %1 للمسلمين")
                                     : L10n.text("Download %1 for non-Muslims", "تنزيل %1 لغير المسلمين"),
                            [name])
    }

    // Where an audience's download stands, in a few words; "" when it has
    // no operation.
    function stateText(isMuslim) {
        const row = audienceStates[isMuslim ? "muslim" : "non-muslim"]
        if (!row)
            return ""
        const offline = engine !== null && engine.offline === true
        if (Number(row.pending) > 0) {
            if (Number(row.paused) > 0)
                return L10n.text("Paused", "متوقف مؤقتًا")
            if (offline)
                return L10n.text("Waiting for the server", "في انتظار الخادم")
            if (Number(row.running) > 0) {
                if (engine !== null && Number(engine.spaceNeeded) > 0)
                    return L10n.text("Stopped: the disk is full", "توقف: القرص ممتلئ")
                const total = engine !== null ? Number(engine.contentsTotal) : -1
                if (total > 0)
                    return L10n.compose(L10n.text("Downloading %1%", "جارٍ التنزيل %1٪"),
                                        [Math.min(100, Math.floor(100 * Number(engine.contentsStored) / total))])
                return L10n.text("Downloading", "جارٍ التنزيل")
            }
            return L10n.text("Queued", "في قائمة الانتظار")
        }
        const end = L10n.textOf(row.completed_at)
        return end !== "" ? L10n.compose(L10n.text("Downloaded %1", "نُزّلت في %1"), [end.substring(0, 10)])
                          : L10n.text("Downloaded", "نُزّلت")
    }

    // "Remove French for Muslims": the remove button's name.
    function removeName(isMuslim) {
        const name = localName || L10n.textOf(language.original_name)
        return L10n.compose(isMuslim ? L10n.text("Remove %1 for Muslims", "إزالة %1 للمسلمين")
                                     : L10n.text("Remove %1 for non-Muslims", "إزالة %1 لغير المسلمين"),
                            [name])
    }

    function beingRemoved(isMuslim) {
        return engine !== null && Number(engine.removingLanguageId) === Number(language.id)
               && engine.removingMuslim === isMuslim
    }

    function confirmationText(isMuslim) {
        return L10n.compose(L10n.text("%1 - %2 - (%3 content)", "محتويات اللغة (%1 - %2 - %3)"),
                            [language.original_name, localName, audienceWord(isMuslim)])
    }

    function askToQueue(isMuslim) {
        // What the confirmation needs is copied now: a refresh rebuilds the
        // boxes while the dialog is open.
        const row = language
        const store = box.store
        const engine = box.engine
        const onScreen = () => box !== null && box.visible && box.Window.window !== null
        const download = {
            text: L10n.text("Download", "التحميل"),
            filled: true,
            onClicked: () => {
                const id = store.insertSyncOperation(String(row.abr), Number(row.id), isMuslim)
                if (id < 0)
                    return  // Nothing was queued: the dialog stays open.
                Navigators.rootNavigator.pop()
                // The engine starts on it now rather than at its next pass.
                if (engine)
                    engine.schedule()
                if (onScreen())
                    Navigators.rootNavigator.displayInfoBar(
                        "Synchronizer",
                        L10n.compose("%1 - %2", [row.original_name,
                                                 isMuslim ? "Muslim Content | Activity added successfully!"
                                                          : "Non-muslim Content | Activity added successfully!"]),
                        InfoBar.Success)
                box.refresh()
            }
        }
        return Navigators.showContentDialog(confirmationText(isMuslim), [download])
    }

    // One audience of the language: its dot, its word, and whether it is
    // queued already.
    component AudienceLine: AbstractButton {
        id: line

        property bool isMuslim: true
        property bool queued: false
        // The box is filled: everything on it is white.
        property bool filled: false
        property color glyphColor
        property color wordColor
        property font wordFont

        hoverEnabled: true
        padding: 2
        // A queued audience offers nothing, but keeps the keyboard, so that
        // its state can be heard and the keyboard stays on its language.
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: box.lineName(isMuslim, queued)
        Accessible.onPressAction: clicked()

        contentItem: RowLayout {
            spacing: 8

            Rectangle {
                objectName: "audienceDot"
                width: 8
                height: 8
                radius: 4
                color: line.isMuslim ? "#13A10E" : "#E81123"
                border.color: line.filled ? "white" : "transparent"
                border.width: line.filled ? 1 : 0
            }
            Text {
                objectName: "audienceWord"
                text: line.text
                font: line.wordFont
                color: line.filled ? "white" : line.wordColor
            }
            IconGlyph {
                objectName: "audienceGlyph"
                Layout.preferredWidth: 22
                // A check mark once queued, a download arrow before.
                glyph: line.queued ? "\uf00c" : "\uf019"
                size: 18
                color: line.filled ? "white" : line.glyphColor
            }
        }

        background: Rectangle {
            radius: 4
            color: line.hovered && !line.queued ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent"
            border.width: line.visualFocus ? 2 : 0
            border.color: line.filled ? "white" : line.wordColor
        }

        HoverHandler {
            enabled: !line.queued
            cursorShape: Qt.PointingHandCursor
        }
    }

    // Where an audience's download stands, under its line; the line's name
    // says it to a screen reader.
    component AudienceState: Text {
        property bool isMuslim: true
        Layout.alignment: Qt.AlignRight
        visible: text !== ""
        text: box.stateText(isMuslim)
        font.family: box.theme.typography.body.family
        font.pixelSize: 12
        color: box.hasSync ? "white" : box.Universal.foreground
        Accessible.ignored: true
    }

    // An audience's line, and once it has an operation, its remove button or
    // the removal's progress.
    component AudienceRow: RowLayout {
        id: row

        property bool isMuslim: true
        property bool queued: false
        readonly property bool removing: box.beingRemoved(isMuslim)

        Layout.alignment: Qt.AlignRight
        spacing: 2

        Text {
            objectName: "removalProgress"
            visible: row.removing
            text: {
                const done = box.engine ? Number(box.engine.removalDone) : 0
                const total = box.engine ? Number(box.engine.removalTotal) : 0
                const word = L10n.text("Removing…", "جارٍ الإزالة…")
                return total > 0 ? word + " " + Math.floor(100 * done / total) + "%" : word
            }
            font: box.theme.typography.body
            color: box.textColor
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        AudienceLine {
            objectName: row.isMuslim ? "muslimLine" : "nonMuslimLine"
            isMuslim: row.isMuslim
            text: box.audienceWord(row.isMuslim)
            queued: row.queued
            filled: box.hasSync
            glyphColor: box.accent
            wordColor: box.Universal.foreground
            wordFont: box.theme.typography.body
            onClicked: {
                if (!row.queued)
                    box.askToQueue(row.isMuslim)
            }
        }
        IconButton {
            objectName: row.isMuslim ? "removeMuslim" : "removeNonMuslim"
            visible: row.queued && !row.removing
            iconName: "trash.svg"
            iconSize: 18
            iconColor: box.hasSync ? "white" : box.accent
            Accessible.name: box.removeName(row.isMuslim)
            onClicked: box.removeRequested(row.isMuslim)
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Text {
            objectName: "languageName"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: box.languageText
            font: box.theme.typography.bodyStrong
            color: box.textColor
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            spacing: 4

            AudienceRow { isMuslim: true; queued: box.hasMuslimContent }
            AudienceState { objectName: "muslimState"; isMuslim: true }
            AudienceUsage {
                objectName: "muslimUsage"
                Layout.alignment: Qt.AlignRight
                language: box.language
                muslim: true
                held: box.hasMuslimContent
                color: box.hasSync ? "white" : box.Universal.foreground
            }
            AudienceRow { isMuslim: false; queued: box.hasNonMuslimContent }
            AudienceState { objectName: "nonMuslimState"; isMuslim: false }
            AudienceUsage {
                objectName: "nonMuslimUsage"
                Layout.alignment: Qt.AlignRight
                language: box.language
                muslim: false
                held: box.hasNonMuslimContent
                color: box.hasSync ? "white" : box.Universal.foreground
            }
        }
    }
}
