// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// Said in place of a PDF's pages when the file is missing or cannot be read
// (with the offer to download it again), or asked for when it is locked by a
// password.
ColumnLayout {
    id: notice
    objectName: "documentNotice"

    // The PdfViewerPage.
    required property Item page
    readonly property alias passwordPrompt: passwordPrompt

    spacing: 12
    visible: ["missing", "damaged", "password"].indexOf(page.documentState) >= 0
    // Announced as it appears; out of the screen reader's way while
    // hidden.
    Accessible.ignored: !visible
    Accessible.role: Accessible.AlertMessage
    Accessible.name: documentMessage.text
    Accessible.description: documentMessage.text

    Label {
        id: documentMessage
        objectName: "documentMessage"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: AppTheme.current.typography.bodyStrong
        color: "#202020"
        text: page.documentState === "password"
              ? L10n.text("This document is protected by a password.", "هذا المستند محمي بكلمة مرور.")
              : page.documentState === "missing"
                ? L10n.text("This document is not on this computer.", "هذا المستند غير موجود على هذا الجهاز.")
                : L10n.text("This document cannot be opened: it is damaged or not a PDF",
                            "لا يمكن فتح هذا المستند: إنه تالف أو ليس ملف PDF")
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    // The file fetched again, then opened (and checked) once it is here.
    RedownloadOffer {
        objectName: "redownloadOffer"
        Layout.fillWidth: true
        visible: offered && (page.documentState === "missing" || page.documentState === "damaged")
        contentId: page.contentId
        engine: page.engine
        textColor: "#202020"
        onDownloaded: page.openFile()
    }
    PdfPasswordPrompt {
        id: passwordPrompt
        Layout.fillWidth: true
        visible: page.documentState === "password"
        page: notice.page
    }
}
