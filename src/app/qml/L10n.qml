// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQml
import Vexalo

// What every screen asks to pick its texts: each screen holds its English and
// Arabic texts side by side and shows one of them, e.g.
//   text: L10n.text("About Us", "نبذة عنا")
// Bindings that call text() or read these properties follow a change of the
// UI language at once.
QtObject {
    // The UI language code as the settings hold it; what other parts put into
    // addresses and column names.
    readonly property string languageCode: UiLanguage.languageCode
    // The language the interface shows, "en" or "ar"; English whenever the
    // code is neither.
    readonly property string localeName: UiLanguage.localeName
    readonly property bool isEnglish: UiLanguage.isEnglish
    readonly property bool isRightToLeft: UiLanguage.isRightToLeft

    function text(english, arabic) {
        return isEnglish ? english : arabic
    }

    // A row's text column as shown: "" for a null or absent value.
    function textOf(value) {
        return value === null || value === undefined ? "" : String(value)
    }

    // A row of languages named in the interface's language, else by its own
    // name, else by its code; "" without a row.
    function languageName(language) {
        if (!language)
            return ""
        return textOf(language["name_" + localeName]) || textOf(language.original_name) || textOf(language.abr)
    }

    // A text of the interface built from pieces that may run in either
    // direction: a language's own name beside English words, a file's name
    // in an Arabic sentence. `template` holds %1, %2… for the pieces, e.g.
    //   L10n.compose("%1 - (%2 content)", [name, audience])
    // Each piece is isolated (U+2068 … U+2069) so its punctuation stays with
    // it, and the whole starts with a mark of the interface's direction, so
    // the pieces are laid out in the reading order whatever script the first
    // one is in. A null piece shows as empty.
    function compose(template, pieces) {
        const text = String(template).replace(/%(\d)/g, (match, digit) => {
            const index = Number(digit) - 1
            return index < pieces.length ? "\u2068" + textOf(pieces[index]) + "\u2069" : match
        })
        return (isRightToLeft ? "\u200F" : "\u200E") + text
    }

    // Sizes of files and transfers, "1.4 MB", in units of the UI language.
    function formatBytes(bytes) {
        const units = isEnglish ? ["B", "KB", "MB", "GB", "TB"]
                                : ["بايت", "ك.بايت", "م.بايت", "ج.بايت", "ت.بايت"]
        let value = Number(bytes)
        let unit = 0
        while (value >= 1024 && unit < units.length - 1) {
            value /= 1024
            ++unit
        }
        return (unit === 0 ? value.toFixed(0) : value.toFixed(1)) + " " + units[unit]
    }
}
