// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// Asks for the password of a locked PDF: the field (Enter opens), a word
// when the password tried last was not the right one, and Open and Cancel
// (Cancel goes back from the page).
ColumnLayout {
    id: prompt

    // The PdfViewerPage, which has the password tried.
    required property Item page
    // The password tried last, if any: a new prompt after it says it was not
    // the right one.
    property bool tried: false

    function submit(text) {
        if (text.length === 0)
            return
        tried = true
        page.submitPassword(text)
    }
    function takeFocus() {
        passwordField.forceActiveFocus()
    }

    spacing: 12

    TextField {
        id: passwordField
        objectName: "passwordField"
        Layout.fillWidth: true
        echoMode: TextInput.Password
        placeholderText: L10n.text("Password", "كلمة المرور")
        Accessible.name: placeholderText
        // Qt 6.4 hides the name of a field it marks as a password edit
        // (the state a screen reader needs is still given by the echo
        // mode), so the mark is taken off again whenever the field sets
        // it: the field keeps its name.
        Accessible.onPasswordEditChanged: if (Accessible.passwordEdit) Accessible.passwordEdit = false
        onAccepted: prompt.submit(text)
    }
    Label {
        objectName: "passwordMistake"
        Layout.fillWidth: true
        visible: prompt.tried
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font: AppTheme.current.typography.body
        color: "#b00020"
        text: L10n.text("The password is not correct.", "كلمة المرور غير صحيحة.")
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 12
        DefaultButton {
            objectName: "passwordOpenButton"
            text: L10n.text("Open", "فتح")
            enabled: passwordField.text.length > 0
            onClicked: prompt.submit(passwordField.text)
        }
        OutlinedButton {
            objectName: "passwordCancelButton"
            text: L10n.text("Cancel", "إلغاء")
            onClicked: Navigators.popCurrent()
        }
    }
}
