// SPDX-License-Identifier: GPL-3.0-or-later
.pragma library

// A composed text as a reader reads it: without the invisible marks that
// keep its pieces in their directions.
function readable(text) {
    return String(text).replace(/[\u200E\u200F\u2066-\u2069]/g, "")
}
