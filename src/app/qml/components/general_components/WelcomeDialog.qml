// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Universal
import QtQuick.Layouts
import Vexalo

// The first-start choice between downloading everything and choosing
// languages one by one.
ContentDialog {
    id: dialog

    signal fullVersionClicked()
    signal liteVersionClicked()

    // The free space of the library's disk, to weigh the full download
    // against; negative while it is not known.
    property QtObject diskUsage: DiskUsage
    readonly property real freeBytes: diskUsage && diskUsage.ready ? Number(diskUsage.freeBytes) : -1
    // What the whole encyclopedia takes, as the description says.
    readonly property real fullVersionBytes: 900 * 1000 * 1000 * 1000
    readonly property bool fullVersionDoesNotFit: freeBytes >= 0 && freeBytes < fullVersionBytes

    widthFactor: 0.5
    // Escape chooses languages one by one: nothing is queued.
    escapeAction: () => dialog.liteVersionClicked()
    title: L10n.text("Welcome!", "مرحباً")
    actions: [
        { text: () => L10n.text("Full Version", "النسخة الكاملة"), onClicked: () => dialog.fullVersionClicked() },
        { text: () => L10n.text("Lite Version", "النسخة المخففة"), onClicked: () => dialog.liteVersionClicked() }
    ]

    component VersionRow: RowLayout {
        id: row
        property string label
        property string description
        spacing: 30

        Label {
            objectName: "versionLabel"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            text: row.label + ": "
            font: AppTheme.current.typography.subtitle
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "versionDescription"
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            Layout.alignment: Qt.AlignTop
            text: row.description
            font: AppTheme.current.typography.body
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
    }

    body: Component {
        ColumnLayout {
            spacing: 10

            VersionRow {
                Layout.fillWidth: true
                label: L10n.text("Lite Version", "النسخة المخففة")
                description: L10n.text("Gives you the control to select and download specific languages Lite Version and specific classifications as needed (recommended)",
                                       "و هى من خلالها يمكن اختيار و تنزيل لغات محددة و تصنيفات محددة حسب الحاجة (ينصح بها)")
            }
            VersionRow {
                Layout.fillWidth: true
                label: L10n.text("Full Version", "النسخة الكاملة")
                description: L10n.text("Download the full content of the site, which is approximately 900 GB in all languages and classifications",
                                       "تنزيل محتوى الموقع كاملا وهو ما يقارب 900 جيجا بايت بجميع اللغات")
            }
            Label {
                objectName: "freeSpaceNote"
                Layout.fillWidth: true
                visible: dialog.freeBytes >= 0
                text: dialog.fullVersionDoesNotFit
                      ? L10n.compose(L10n.text("This computer has %1 free, less than the Full Version needs. Choose languages one by one with the Lite Version.",
                                               "المساحة المتاحة على هذا الجهاز %1، وهي أقل مما تحتاجه النسخة الكاملة. اختر اللغات واحدة واحدة بالنسخة المخففة."),
                                     [L10n.formatBytes(dialog.freeBytes)])
                      : L10n.compose(L10n.text("This computer has %1 free.", "المساحة المتاحة على هذا الجهاز %1."),
                                     [L10n.formatBytes(dialog.freeBytes)])
                font: AppTheme.current.typography.bodyStrong
                color: dialog.fullVersionDoesNotFit ? "#C42B1C" : dialog.Universal.foreground
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
