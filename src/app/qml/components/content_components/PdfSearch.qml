// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Search in a PDF document: the hits, counted as the view's search model
// reports them (it may search page by page after the text changes), the one
// the reader was taken to, and the steps from hit to hit. A search starts
// where the reader is rather than at the first page. Typed text is searched
// once typing pauses; a step searches what was typed at once.
QtObject {
    id: search

    // The PdfPagesView whose search model finds the hits.
    required property Item view

    // QPdfSearchModel's Page role (Qt::UserRole).
    readonly property int pageRole: 256
    property int count: 0
    // The hit the reader was taken to, -1 before any (the model's own
    // current result starts at 0, whether shown or not).
    property int shown: -1
    // Zero-based index of the hit shown, -1 when none.
    readonly property int current: count > 0 ? shown : -1
    // The reader's page when the search started.
    property int fromPage: 0
    // The text typed last, searched once typing pauses.
    property string typed: ""

    // Text typed into the search field: searched after a pause.
    function type(text) {
        typed = text
        delay.restart()
    }
    // Searches at once, whatever typing waits.
    function searchNow(text) {
        delay.stop()
        start(text)
    }
    function step(direction) {
        if (delay.running) {
            delay.stop()
            start(typed)
        }
        const count = view.searchModel.rowCount()
        if (count === 0)
            return
        if (shown < 0 || shown >= count)
            show(direction > 0 ? Math.max(0, firstHitFrom(view.currentPage)) : count - 1)
        else
            show((shown + direction + count) % count)
    }
    function start(text) {
        // Where the reader is now: the model may move the view to its first
        // result on its own before the results reach us.
        fromPage = view.currentPage
        view.searchString = text
    }
    function show(row) {
        const model = view.searchModel
        shown = row
        if (model.currentResult !== row) {
            // The view follows the model's current result by itself.
            model.currentResult = row
        } else {
            // Already the model's current result (a new search starts at
            // the first one): the view has to be sent there.
            const link = model.currentResultLink
            view.goToLocation(link.page, link.location, 0)
        }
    }
    // The first hit on or after `pageIndex`, so a search starts where the
    // reader is rather than at the first page; -1 when none (yet: the model
    // searches page by page).
    function firstHitFrom(pageIndex) {
        const model = view.searchModel
        const count = model.rowCount()
        for (let row = 0; row < count; ++row) {
            if (model.data(model.index(row, 0), pageRole) >= pageIndex)
                return row
        }
        return -1
    }
    function showFirstHit() {
        if (shown < 0 && count > 0)
            show(Math.max(0, firstHitFrom(fromPage)))
    }
    function recount() {
        count = view.searchModel.rowCount()
        if (count === 0) {
            shown = -1
            return
        }
        if (shown >= 0 || view.searchString.length === 0)
            return
        // The model searches the pages in order, so the first hit at or
        // after the reader's page is known as soon as it arrives. Shown
        // once the model has handled the new row itself (it moves the
        // view to its own first result).
        if (firstHitFrom(fromPage) >= 0) {
            firstHitFallback.stop()
            Qt.callLater(search.showFirstHit)
        } else {
            // None after the reader's page yet: the document's first hit,
            // once no more results have come for a while.
            firstHitFallback.restart()
        }
    }

    readonly property Timer delay: Timer {
        interval: 250
        onTriggered: search.start(search.typed)
    }
    readonly property Timer firstHitFallback: Timer {
        interval: 1000
        onTriggered: search.showFirstHit()
    }
    readonly property Connections modelWatch: Connections {
        target: search.view.searchModel
        function onRowsInserted() { search.recount() }
        function onRowsRemoved() { search.recount() }
        function onModelReset() { search.recount() }
        function onSearchStringChanged() {
            search.shown = -1
            search.recount()
        }
    }
}
