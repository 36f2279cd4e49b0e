// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Vexalo

// The work behind the UiUtils singleton: one instance, placed by the root
// navigator, which hands itself to UiUtils when built.
QtObject {
    id: utils

    // The pages are loaded by address when first asked for, so that a page
    // still being written elsewhere never keeps this object from loading.
    readonly property url imageView: Qt.resolvedUrl("../components/general_components/ImageView.qml")
    readonly property url qrDialog: Qt.resolvedUrl("../components/general_components/QRDialog.qml")
    readonly property url pdfPage: Qt.resolvedUrl("../components/content_components/PdfViewerPage.qml")
    readonly property url mediaPage: Qt.resolvedUrl("../components/content_components/VideoPlayer.qml")
    property var components: ({})

    Component.onCompleted: UiUtils.host = utils
    Component.onDestruction: {
        if (UiUtils.host === utils)
            UiUtils.host = null
    }

    function component(address) {
        const key = String(address)
        if (!components[key])
            components[key] = Qt.createComponent(address)
        return components[key]
    }

    // A copy that takes longer than this shows its progress.
    readonly property int saveProgressDelayMs: 300

    // An image view of `path` sized `width` by `height` (either may be left
    // out); a view of no size when there is nothing to show. The caller
    // gives it a parent.
    function loadImage(path, height, width) {
        return component(imageView).createObject(null, {
            path: L10n.textOf(path),
            requestedHeight: height,
            requestedWidth: width
        })
    }

    // Whether `attachment` is a link (an application's download page, say)
    // rather than a file: the engine stores no file for an address with a
    // query, and keeps the address itself.
    function isLink(attachment) {
        return !!attachment && !L10n.textOf(attachment.file) && ExternalOpener.isWebAddress(L10n.textOf(attachment.url))
               && L10n.textOf(attachment.url).indexOf("?") >= 0
    }

    // Opens an attachment: a link in the default browser; by its file type,
    // PDF in the PDF page, MP4 and MP3 in the media page, on the selected
    // section's stack; anything else opens nothing.
    // `title`: the content's, shown at the top of the page that opens.
    function viewAttachment(attachment, title) {
        if (!attachment)
            return
        if (isLink(attachment)) {
            ExternalOpener.openLink(L10n.textOf(attachment.url))
            return
        }
        const properties = { filePath: L10n.textOf(attachment.file), title: L10n.textOf(title),
                             contentId: Number(attachment.content_id) || 0 }
        switch (attachment.extension) {
        case "MP4":
        case "MP3":
            Navigators.pushWidget(Navigators.currentNavigator, mediaPage, properties)
            break
        case "PDF":
            Navigators.pushWidget(Navigators.currentNavigator, pdfPage, properties)
            break
        default:
            return
        }
        // Read or played from a card as from its page: the library search
        // lists it among the recently opened.
        if (attachment.content_id !== undefined && attachment.content_id !== null)
            SettingsController.noteContentOpened(Number(attachment.content_id))
    }

    function showQRDialog(link) {
        return Navigators.rootNavigator.showDialog(component(qrDialog), { link: link })
    }

    // Whether `view` still exists and is on screen.
    function isShown(view) {
        return !!view && view.visible === true
    }

    readonly property string missingFileReason:
        L10n.text("The file is not on this computer. Download the language again from Settings.",
                  "الملف غير موجود على هذا الجهاز. أعد تحميل اللغة من الإعدادات.")

    function showSaveError(kind, detail) {
        const reason = kind === "missing"
            ? missingFileReason
            : detail ? L10n.compose(L10n.text("The copy could not be written (%1)", "تعذّرت كتابة النسخة (%1)"),
                                    [detail])
                     : L10n.text("The copy could not be written", "تعذّرت كتابة النسخة")
        return Navigators.rootNavigator.displayInfoBar(
            L10n.text("The file was not saved", "لم يُحفظ الملف"), reason, InfoBar.Error)
    }

    // Opens an attachment's stored file in the application the system opens
    // such files with. A missing file is said, as for a save.
    function openWithDefaultApplication(attachment) {
        const stored = attachment ? L10n.textOf(attachment.file) : ""
        const notOpened = L10n.text("The file was not opened", "لم يُفتح الملف")
        if (stored === "" || StoredFiles.attachmentPath(stored) === "") {
            Navigators.rootNavigator.displayInfoBar(notOpened, missingFileReason, InfoBar.Error)
            return false
        }
        if (ExternalOpener.openWithDefaultApplication(stored))
            return true
        Navigators.rootNavigator.displayInfoBar(
            notOpened, L10n.text("No application on this computer opens this kind of file.",
                                 "لا يوجد على هذا الجهاز تطبيق يفتح هذا النوع من الملفات."), InfoBar.Error)
        return false
    }

    // The success bar of a save, with the way to the copy.
    function showSavedFile(destination) {
        const bar = Navigators.rootNavigator.displayInfoBar("File downloaded Successfully", "", InfoBar.Success)
        if (!bar)
            return null
        bar.actionText = L10n.text("Show in folder", "إظهار في المجلد")
        bar.actionTriggered.connect(() => AttachmentSaver.showInFolder(destination))
        return bar
    }

    // Save-as of an attachment's stored file: the native save dialog, then a
    // copy in the background. Success shows only while `view` (the card or
    // screen that asked) is still shown; a failure always says why. Returns
    // the running copy (a SaveJob), or null when nothing is copied.
    function saveAttachmentAs(attachment, view) {
        const stored = attachment ? L10n.textOf(attachment.file) : ""
        // No dialog for a file that is not there: the user would choose a
        // place only to be told that nothing can be saved.
        if (stored === "" || StoredFiles.attachmentPath(stored) === "") {
            showSaveError("missing", "")
            return null
        }
        const destination = AttachmentSaver.chooseDestination(StoredFiles.fileName(stored))
        if (!destination)
            return null
        const job = AttachmentSaver.copy(stored, destination)
        let progressBar = null
        job.progressChanged.connect(function() {
            if (!progressBar && job.running && job.elapsed >= saveProgressDelayMs && job.copied < job.total) {
                progressBar = Navigators.rootNavigator.displayInfoBar(
                    L10n.text("Saving the file…", "جارٍ حفظ الملف…"), "", InfoBar.Info)
                if (progressBar)
                    progressBar.duration = 0
            }
            if (progressBar) {
                progressBar.progress = job.total > 0 ? job.copied / job.total : 0
                progressBar.message = L10n.formatBytes(job.copied) + " / " + L10n.formatBytes(job.total)
            }
        })
        job.finished.connect(function(succeeded) {
            if (progressBar)
                progressBar.close()
            if (succeeded) {
                if (isShown(view))
                    showSavedFile(destination)
            } else if (job.errorKind !== "cancelled") {
                showSaveError(job.errorKind, job.error)
            }
        })
        return job
    }
}
