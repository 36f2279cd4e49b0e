// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Lays a composed text out as the screens do and tells where its characters
// land: to check that every piece reads whole in its own direction and that
// the pieces follow one another in the interface's reading order.
TextEdit {
    id: probe

    readOnly: true
    textFormat: TextEdit.PlainText
    font.family: "Janna-LT"
    font.pixelSize: 16

    // The leading edge of the character at `index`. (At the first character
    // of a run the caret may stand on either run's side, so the checks below
    // read the edges within the runs only.)
    function edgeOf(index) {
        return positionToRectangle(index).x
    }

    // Whether each character of `piece` (found once in the text) stands
    // after the one before it in the piece's own direction: the "!" of
    // "…successfully!" right of its "y", an Arabic name's letters from
    // right to left.
    function readsWhole(piece, rightToLeft) {
        const start = text.indexOf(piece)
        if (start < 0)
            return false
        for (let k = start + 2; k < start + piece.length; ++k) {
            const step = edgeOf(k) - edgeOf(k - 1)
            if (rightToLeft ? step >= 0 : step <= 0)
                return false
        }
        return true
    }

    // Whether `first` is laid out before `second` in the reading order.
    function comesBefore(first, second, rightToLeft) {
        const middle = piece => {
            const start = text.indexOf(piece)
            return (edgeOf(start + 1) + edgeOf(start + piece.length - 1)) / 2
        }
        return rightToLeft ? middle(first) > middle(second) : middle(first) < middle(second)
    }
}
