// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Stands in for the engine facade: the test decides when the startup ends and
// with which outcome, and sets the live progress by hand.
QtObject {
    id: fake

    signal startupFinished(int state)
    signal progressChanged()
    signal passFinished()
    signal removalChanged()
    signal removalFinished(var languageId, bool muslim, bool removed)
    signal downloadCompleted(var languageId, bool muslim, var contents)

    property bool starting: false
    property int startupCalls: 0
    property int scheduleCalls: 0
    // startupSync() raises an error instead of starting.
    property bool failToStart: false

    property var runningOperationId: -1
    property var contentsStored: 0
    // The running download's contents in all (-1: not told) and its pace.
    property var contentsTotal: -1
    property var contentsPerMinute: 0
    property string currentFile: ""
    property string runningFrom: ""
    property var fileReceived: 0
    property var fileTotal: 0
    // The content server did not answer.
    property bool offline: false
    // The last run stopped before a file that did not fit.
    property var spaceNeeded: 0
    property var spaceFree: 0
    // The startup folding the library's texts for the search.
    property var searchIndexDone: 0
    property var searchIndexTotal: 0

    // The removal under way (-1: none), its progress, and the removals asked
    // for, as { languageId, muslim }.
    property var removingLanguageId: -1
    property bool removingMuslim: false
    property var removalDone: 0
    property var removalTotal: 0
    property var removeCalls: []

    // Downloading a content's files again: the content under way (-1: none),
    // the bytes of its file, and the contents asked for. The test ends one
    // with finishDownloadAgain.
    signal redownloadChanged()
    signal contentDownloadedAgain(var contentId, bool succeeded)
    property var redownloadingContentId: -1
    property var redownloadReceived: 0
    property var redownloadTotal: 0
    property var downloadAgainCalls: []

    function downloadContentAgain(contentId) {
        downloadAgainCalls = downloadAgainCalls.concat([Number(contentId)])
        redownloadingContentId = Number(contentId)
        redownloadChanged()
    }
    function finishDownloadAgain(succeeded) {
        const id = redownloadingContentId
        redownloadingContentId = -1
        redownloadReceived = 0
        redownloadTotal = 0
        redownloadChanged()
        contentDownloadedAgain(id, succeeded)
    }

    function removeLanguage(languageId, muslim) {
        removeCalls = removeCalls.concat([{ languageId: Number(languageId), muslim: muslim }])
    }

    function startupSync() {
        ++startupCalls
        if (failToStart)
            throw new Error("the engine could not start")
        starting = true
    }

    function finish(state) {
        starting = false
        startupFinished(state)
    }

    // Called from schedule(), for tests that act at that moment.
    property var whenScheduled: null

    function schedule() {
        ++scheduleCalls
        if (whenScheduled)
            whenScheduled()
    }
}
