// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

// What one audience of a language holds on the disk, "1,234 contents ·
// 2.3 GB", shown while that audience is kept and has contents stored. It follows the
// disk-use figures by itself, without the screen reading the store again.
Text {
    id: usage

    property QtObject diskUsage: DiskUsage
    // A row of the languages.
    property var language: ({})
    property bool muslim: true
    // Whether the library keeps this audience (it has an operation of it): a
    // content shared with the other audience is no figure of this one until
    // this one is downloaded.
    property bool held: true

    // Read again whenever the figures change: `ready` shares their notify
    // signal, so this binding is evaluated with every update.
    readonly property var figure: diskUsage && diskUsage.ready
                                  ? diskUsage.usageOf(Number(language.id), muslim)
                                  : ({ contents: 0, bytes: 0 })
    readonly property int contents: Number(figure.contents)
    // Thousands separated the same way in either UI language, as the sizes
    // keep their Latin digits too.
    readonly property string contentsText: Number(contents).toLocaleString(Qt.locale("en_US"), "f", 0)
    readonly property string bytesText: L10n.formatBytes(figure.bytes)

    visible: held && contents > 0
    text: L10n.compose(contents === 1 ? L10n.text("%1 content · %2", "%1 محتوى · %2")
                                      : L10n.text("%1 contents · %2", "%1 محتوى · %2"),
                       [contentsText, bytesText])
    font.family: AppTheme.current.typography.body.family
    font.pixelSize: 12
    opacity: 0.9

    Accessible.role: Accessible.StaticText
    // The language and audience, then the figures as shown.
    Accessible.name: L10n.compose(muslim ? L10n.text("%1 for Muslims: %2", "%1 للمسلمين: %2")
                                         : L10n.text("%1 for non-Muslims: %2", "%1 لغير المسلمين: %2"),
                                  [L10n.languageName(language), text])
}
