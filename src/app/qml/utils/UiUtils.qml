// SPDX-License-Identifier: GPL-3.0-or-later
pragma Singleton
import QtQml
// No import of the module itself: two singletons of one module that both
// import it wait on each other while they load. The work is done by the one
// UiUtilsHost, which the root navigator places and which hands itself over.

// What the browsing screens do with a content's pictures, attachments and
// links:
//   UiUtils.loadImage(row.image, 200)        an image view (ImageView)
//   UiUtils.viewAttachment(attachment, t)    the PDF page or the media page, titled t
//   UiUtils.saveAttachmentAs(attachment, v)  save-as, reported over view v
//   UiUtils.openWithDefaultApplication(a)    the system's application for the file
//   UiUtils.isLink(attachment)               a web address rather than a file
//   UiUtils.showQRDialog(link)               the share dialog
QtObject {
    property QtObject host: null

    function loadImage(path, height, width) {
        return host.loadImage(path, height, width)
    }
    function viewAttachment(attachment, title) {
        return host.viewAttachment(attachment, title)
    }
    function saveAttachmentAs(attachment, view) {
        return host.saveAttachmentAs(attachment, view)
    }
    function openWithDefaultApplication(attachment) {
        return host.openWithDefaultApplication(attachment)
    }
    function isLink(attachment) {
        return host ? host.isLink(attachment) : false
    }
    function showQRDialog(link) {
        return host.showQRDialog(link)
    }
}
