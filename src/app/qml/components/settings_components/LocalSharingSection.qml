// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// The library on the local network: the switch that shares this one, with
// the address the others reach it at (as text and as a QR code), and the
// libraries the others share, found on the network or typed, one of which
// downloads may come from.
ColumnLayout {
    id: section

    property QtObject sharing: LocalSharing
    // The languages this library knows (rows with abr and names), to name
    // those a neighbour holds; an abbreviation it does not know is shown as is.
    property var knownLanguages: []
    readonly property ThemeData theme: AppTheme.current
    // Why the typed address was refused; empty while it was not.
    property string typedAddressError: ""
    // What became of the typed address: "Checking…", then what answered.
    property string typedAddressNote: ""
    // The address being asked what it is; empty while none is.
    property string checkingAddress: ""

    spacing: 12

    // Why a typed text is no library address, in the UI language.
    function addressProblemText(typed) {
        const example = L10n.text(", such as 192.168.1.5:8471.", "، مثل 192.168.1.5:8471.")
        switch (LocalSharing.addressProblem(typed)) {
        case "space":
            return L10n.text("An address has no spaces", "لا مسافات في العنوان") + example
        case "scheme":
            return L10n.text("A library's address begins with http:// or with the computer's address",
                             "يبدأ عنوان المكتبة بـ http:// أو بعنوان الحاسوب") + example
        case "path":
            return L10n.text("A library's address ends after its port", "ينتهي عنوان المكتبة بعد المنفذ") + example
        case "port":
            return L10n.text("The port is a number from 1 to 65535", "المنفذ رقم من 1 إلى 65535") + example
        }
        return L10n.text("This is not the address of a library, such as 192.168.1.5:8471.",
                         "هذا ليس عنوان مكتبة، مثل 192.168.1.5:8471.")
    }

    // A typed address is asked what it is before downloads come from it:
    // an address that answers nothing would only fail later, out of sight.
    function useTyped() {
        const address = LocalSharing.normalizedAddress(addressField.text)
        if (address === "") {
            typedAddressNote = ""
            typedAddressError = addressProblemText(addressField.text)
            return
        }
        if (address === checkingAddress)
            return
        typedAddressError = ""
        checkingAddress = address
        typedAddressNote = L10n.text("Checking %1…", "جارٍ التحقق من %1…").arg(address)
        section.sharing.checkLibrary(address)
    }

    Connections {
        target: section.sharing
        function onLibraryChecked(address, outcome, name, languages) {
            if (address !== section.checkingAddress)
                return
            section.checkingAddress = ""
            if (outcome === "found") {
                section.sharing.useLibrary(address)
                addressField.text = ""
                if (name === "")
                    section.typedAddressNote = L10n.text("Found a library at %1", "وُجدت مكتبة في %1").arg(address)
                else if (languages.length === 0)
                    section.typedAddressNote = L10n.text("Found: %1, with no language completed yet",
                                                         "وُجدت: %1، ولا توجد فيها لغة مكتملة بعد").arg(name)
                else
                    section.typedAddressNote = L10n.text("Found: %1, %2", "وُجدت: %1، %2")
                            .arg(name).arg(section.languagesText(languages))
                return
            }
            section.typedAddressNote = ""
            section.typedAddressError = outcome === "notALibrary"
                    ? L10n.text("%1 answers, but it is not a library.", "%1 يجيب، لكنه ليس مكتبة.").arg(address)
                    : L10n.text("Nothing answers at %1.", "لا شيء يجيب في %1.").arg(address)
        }
    }

    // Why libraries cannot be found, as the discovery says it, in the UI
    // language; a cause it names in the system's own words stays as it is.
    function discoveryProblemText(problem) {
        if (problem === "the Avahi service is not running")
            return L10n.text(problem, "خدمة Avahi لا تعمل")
        return problem
    }

    // The languages a library holds, by their names in the UI language.
    function languagesText(languages) {
        if (!languages || languages.length === 0)
            return L10n.text("No language completed yet", "لا توجد لغة مكتملة بعد")
        return languages.map(abr => {
            const known = knownLanguages.find(language => language.abr === abr)
            const name = known ? L10n.textOf(known["name_" + L10n.localeName]) || L10n.textOf(known.original_name) : ""
            return name || String(abr).toUpperCase()
        }).join(L10n.text(", ", "، "))
    }

    Label {
        Layout.fillWidth: true
        text: L10n.text("The library on the local network", "المكتبة على الشبكة المحلية")
        font: section.theme.typography.bodyStrong
        horizontalAlignment: Text.AlignLeft
    }

    Switch {
        id: shareSwitch
        objectName: "shareSwitch"
        Layout.fillWidth: true
        text: L10n.text("Share this library on the local network", "شارك هذه المكتبة على الشبكة المحلية")
        font: section.theme.typography.body
        checked: section.sharing.sharing
        Accessible.name: text
        Accessible.onPressAction: toggle()
        // The switch shows what is, not what was asked: sharing may fail.
        onToggled: {
            section.sharing.setSharing(checked)
            checked = Qt.binding(() => section.sharing.sharing)
        }
    }

    Label {
        objectName: "sharingError"
        visible: section.sharing.sharingError !== ""
        Layout.fillWidth: true
        text: L10n.compose(L10n.text("The library could not be shared: %1", "تعذرت مشاركة المكتبة: %1"),
                           [section.sharing.sharingError])
        color: "#C42B1C"
        font: section.theme.typography.body
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    // The computer has no address on a local network: only its own
    // programs reach the library, at the loopback address.
    readonly property bool noLocalNetwork: /^http:\/\/(127\.|localhost[:\/]|\[::1\])/.test(section.sharing.address)

    RowLayout {
        objectName: "sharedAddress"
        visible: section.sharing.sharing
        Layout.fillWidth: true
        spacing: 16

        // No use to a phone or another computer without a network.
        CustomQRCode {
            objectName: "sharedAddressQrCode"
            visible: !section.noLocalNetwork
            link: section.sharing.address
            size: 120
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "sharedAddressCaption"
                Layout.fillWidth: true
                text: section.noLocalNetwork
                      ? L10n.text("No local network was found: other computers cannot reach this library. Programs on this computer reach it at:",
                                  "لم يُعثر على شبكة محلية: لا يمكن للحواسيب الأخرى الوصول إلى هذه المكتبة. تصل إليها البرامج على هذا الجهاز على العنوان:")
                      : L10n.text("Other computers on this network can download from this library, and any phone or computer can read it in a browser, at:",
                                  "يمكن للحواسيب الأخرى على هذه الشبكة التنزيل من هذه المكتبة، ويمكن لأي هاتف أو حاسوب قراءتها في المتصفح، على العنوان:")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: section.theme.typography.body
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TextEdit {
                objectName: "sharedAddressText"
                text: section.sharing.address
                readOnly: true
                selectByMouse: true
                font: section.theme.typography.bodyStrong
                color: section.theme.accent
                // An address reads left to right in either language.
                horizontalAlignment: Text.AlignLeft
                LayoutMirroring.enabled: false
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: L10n.text("Libraries on this network", "المكتبات على هذه الشبكة")
        font: section.theme.typography.bodyStrong
        horizontalAlignment: Text.AlignLeft
    }

    Label {
        objectName: "neighbourInUse"
        visible: section.sharing.neighbour !== ""
        Layout.fillWidth: true
        text: L10n.compose(L10n.text("Downloads come from the library at %1, and what it lacks from the content server.",
                                     "تأتي التنزيلات من المكتبة على العنوان %1، وما ينقصها من خادم المحتوى."),
                           [section.sharing.neighbour])
        font: section.theme.typography.body
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    Button {
        objectName: "stopUsingNeighbour"
        visible: section.sharing.neighbour !== ""
        text: L10n.text("Download from the content server only", "التنزيل من خادم المحتوى فقط")
        font: section.theme.typography.body
        Accessible.name: text
        Accessible.onPressAction: clicked()
        onClicked: section.sharing.useLibrary("")
    }

    Label {
        objectName: "discoveryProblem"
        visible: section.sharing.discoveryProblem !== ""
        Layout.fillWidth: true
        text: L10n.compose(L10n.text("Finding other libraries is not available on this computer (%1)",
                                     "البحث عن المكتبات الأخرى غير متاح على هذا الجهاز (%1)"),
                           [section.discoveryProblemText(section.sharing.discoveryProblem)])
        font: section.theme.typography.body
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    Label {
        objectName: "noLibraryFound"
        visible: section.sharing.libraries.length === 0 && section.sharing.discoveryProblem === ""
        Layout.fillWidth: true
        text: L10n.text("No library found on this network yet.", "لم يتم العثور على مكتبة على هذه الشبكة بعد.")
        font: section.theme.typography.body
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    Repeater {
        model: section.sharing.libraries
        delegate: Rectangle {
            id: libraryBox
            required property var modelData
            readonly property bool inUse: modelData.address === section.sharing.neighbour
            objectName: "neighbourLibrary"
            Layout.fillWidth: true
            implicitHeight: libraryRow.implicitHeight + 20
            radius: 6
            color: Qt.rgba(0.5, 0.5, 0.5, 0.08)
            border.color: inUse ? section.theme.accent : Qt.rgba(0.5, 0.5, 0.5, 0.3)

            RowLayout {
                id: libraryRow
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: libraryBox.modelData.name
                        font: section.theme.typography.bodyStrong
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Label {
                        Layout.fillWidth: true
                        text: section.languagesText(libraryBox.modelData.languages)
                        font: section.theme.typography.body
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Label {
                        Layout.fillWidth: true
                        text: libraryBox.modelData.address
                        font: section.theme.typography.body
                        opacity: 0.75
                        horizontalAlignment: Text.AlignLeft
                    }
                }

                Button {
                    objectName: "useNeighbourButton"
                    enabled: !libraryBox.inUse
                    text: libraryBox.inUse ? L10n.text("In use", "قيد الاستخدام")
                                           : L10n.text("Download from this library", "التنزيل من هذه المكتبة")
                    font: section.theme.typography.body
                    Accessible.name: text + " " + libraryBox.modelData.name
                    Accessible.onPressAction: clicked()
                    onClicked: section.sharing.useLibrary(libraryBox.modelData.address)
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        TextField {
            id: addressField
            objectName: "libraryAddressField"
            Layout.fillWidth: true
            placeholderText: L10n.text("Address of a library, such as 192.168.1.5:8471",
                                       "عنوان مكتبة، مثل 192.168.1.5:8471")
            font: section.theme.typography.body
            Accessible.name: placeholderText
            onAccepted: section.useTyped()
            onTextChanged: {
                section.typedAddressError = ""
                if (section.checkingAddress === "")
                    section.typedAddressNote = ""
            }
        }

        Button {
            objectName: "useTypedAddress"
            text: L10n.text("Download from this address", "التنزيل من هذا العنوان")
            font: section.theme.typography.body
            enabled: addressField.text.trim() !== ""
            Accessible.name: text
            Accessible.onPressAction: clicked()
            onClicked: section.useTyped()
        }
    }

    // Told at once to a screen reader, as the refusal below.
    Text {
        objectName: "typedAddressNote"
        visible: section.typedAddressNote !== ""
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        Layout.fillWidth: true
        text: section.typedAddressNote
        color: shareSwitch.palette.windowText
        font: section.theme.typography.body
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    // Told at once to a screen reader: the field keeps the keyboard. (A
    // Label would keep the role of static text whatever it is given.)
    Text {
        objectName: "typedAddressError"
        visible: section.typedAddressError !== ""
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        Layout.fillWidth: true
        text: section.typedAddressError
        color: "#C42B1C"
        font: section.theme.typography.body
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
}
