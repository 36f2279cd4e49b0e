// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest
import "bidi.js" as Bidi

// The library on the local network in Settings, driven from the keyboard
// and the mouse against a stand-in of the sharing bridge.
TestCase {
    id: testCase
    name: "LocalSharing"
    when: windowShown
    visible: true
    width: 900
    height: 900

    Component {
        id: fakeSharingComponent
        QtObject {
            property bool sharing: false
            property string sharingError: ""
            property string address: ""
            property var libraries: []
            property string discoveryProblem: ""
            property string neighbour: ""
            // What the section asked for, in order.
            property var asked: []
            // Sharing fails with this reason when set.
            property string failWith: ""
            // The computer has no address on a local network.
            property bool loopbackOnly: false
            function setSharing(on) {
                asked = asked.concat(["share " + on])
                if (on && failWith !== "") {
                    sharingError = failWith
                    return
                }
                sharingError = ""
                sharing = on
                address = !on ? "" : loopbackOnly ? "http://127.0.0.1:8471" : "http://192.168.1.5:8471"
            }
            // What checkLibrary answers, by address: an outcome and a name
            // with languages; unlisted addresses answer nothing. Answers
            // wait for answerChecks() as a network's would.
            property var answers: ({})
            property var pendingChecks: []
            signal libraryChecked(string address, string outcome, string name, var languages)
            function checkLibrary(address) {
                asked = asked.concat(["check " + address])
                pendingChecks = pendingChecks.concat([address])
            }
            function answerChecks() {
                const pending = pendingChecks
                pendingChecks = []
                for (const address of pending) {
                    const answer = answers[address] || { outcome: "noAnswer", name: "", languages: [] }
                    libraryChecked(address, answer.outcome, answer.name, answer.languages)
                }
            }
            function useLibrary(typed) {
                asked = asked.concat(["use " + typed])
                const normalized = LocalSharing.normalizedAddress(typed)
                if (typed.trim() !== "" && normalized === "")
                    return false
                neighbour = normalized
                return true
            }
        }
    }

    Component {
        id: sectionComponent
        Flickable {
            property alias section: section
            anchors.fill: parent
            contentHeight: section.implicitHeight
            LocalSharingSection {
                id: section
                width: parent.width
            }
        }
    }

    property QtObject fake
    property Item view

    function init() {
        SettingsController.updateLocale("en")
        // Made before the section and gone after it: the section's bindings
        // read it to the end.
        fake = createTemporaryObject(fakeSharingComponent, testCase)
        view = sectionComponent.createObject(testCase, { "section.sharing": fake })
        verify(view)
        waitForRendering(view)
    }

    function cleanup() {
        view.destroy()
        view = null
        wait(0)
    }

    function child(name) {
        const found = findChild(view, name)
        verify(found, name)
        return found
    }

    // Tab from the top of the section until `item` has the focus.
    function tabTo(item) {
        view.section.forceActiveFocus()
        for (let i = 0; i < 30 && !item.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(item.activeFocus, item.objectName + " reached with Tab")
    }

    function test_the_switch_shares_and_shows_the_address_and_its_code() {
        const toggle = child("shareSwitch")
        compare(toggle.Accessible.name, "Share this library on the local network")
        verify(!toggle.checked)
        verify(!child("sharedAddress").visible)
        tabTo(toggle)
        keyClick(Qt.Key_Space)
        compare(fake.asked, ["share true"])
        verify(toggle.checked)
        tryVerify(() => child("sharedAddress").visible)
        compare(child("sharedAddressText").text, "http://192.168.1.5:8471")
        compare(child("sharedAddressQrCode").link, "http://192.168.1.5:8471")
        // Enter turns it off again.
        keyClick(Qt.Key_Return)
        compare(fake.asked, ["share true", "share false"])
        verify(!toggle.checked)
        verify(!child("sharedAddress").visible)
    }

    // Without a local network the address is this computer's own: the
    // section says so, in either language, and offers no code to scan.
    function test_no_local_network_is_said_data() {
        return [
            { tag: "network en", locale: "en", loopback: false, code: true,
              caption: "Other computers on this network can download from this library, and any phone or computer can read it in a browser, at:" },
            { tag: "none en", locale: "en", loopback: true, code: false,
              caption: "No local network was found: other computers cannot reach this library. Programs on this computer reach it at:" },
            { tag: "none ar", locale: "ar", loopback: true, code: false,
              caption: "لم يُعثر على شبكة محلية: لا يمكن للحواسيب الأخرى الوصول إلى هذه المكتبة. تصل إليها البرامج على هذا الجهاز على العنوان:" },
        ]
    }
    function test_no_local_network_is_said(data) {
        SettingsController.updateLocale(data.locale)
        fake.loopbackOnly = data.loopback
        mouseClick(child("shareSwitch"))
        tryVerify(() => child("sharedAddress").visible)
        compare(child("sharedAddressCaption").text, data.caption)
        compare(child("sharedAddressCaption").Accessible.name, data.caption)
        compare(child("sharedAddressQrCode").visible, data.code)
        compare(child("sharedAddressText").text, data.loopback ? "http://127.0.0.1:8471" : "http://192.168.1.5:8471")
    }

    function test_a_switch_that_could_not_share_stays_off_and_says_why() {
        fake.failWith = "the port 8471 is taken"
        const toggle = child("shareSwitch")
        mouseClick(toggle)
        compare(fake.asked, ["share true"])
        verify(!toggle.checked, "shows what is, not what was asked")
        verify(child("sharingError").visible)
        verify(child("sharingError").text.indexOf("the port 8471 is taken") >= 0)
    }

    function test_libraries_found_are_listed_and_one_is_chosen_from_the_keyboard() {
        verify(child("noLibraryFound").visible)
        fake.libraries = [
            { name: "Lab 1", address: "http://192.168.1.7:8471", version: "0.1.0", languages: ["ar", "fr"] },
            { name: "Office", address: "http://10.0.0.3:8471", version: "0.1.0", languages: [] },
        ]
        waitForRendering(view)
        verify(!child("noLibraryFound").visible)
        const rows = []
        for (let i = 0; i < view.section.children.length; ++i)
            if (view.section.children[i].objectName === "neighbourLibrary")
                rows.push(view.section.children[i])
        compare(rows.length, 2)
        const texts = row => {
            let all = []
            const walk = item => {
                if (item.text !== undefined && typeof item.text === "string") all.push(item.text)
                for (let i = 0; i < item.children.length; ++i) walk(item.children[i])
            }
            walk(row)
            return all
        }
        verify(texts(rows[0]).indexOf("Lab 1") >= 0)
        verify(texts(rows[0]).indexOf("AR, FR") >= 0, "abbreviations it does not know")
        view.section.knownLanguages = [
            { abr: "ar", original_name: "العربية", name_en: "Arabic", name_ar: "العربية" },
            { abr: "fr", original_name: "Français", name_en: "French", name_ar: "الفرنسية" },
        ]
        verify(texts(rows[0]).indexOf("Arabic, French") >= 0, "names in the UI language")
        verify(texts(rows[1]).indexOf("No language completed yet") >= 0)

        const use = findChild(rows[1], "useNeighbourButton")
        compare(use.Accessible.name, "Download from this library Office")
        tabTo(use)
        keyClick(Qt.Key_Return)
        compare(fake.asked, ["use http://10.0.0.3:8471"])
        compare(fake.neighbour, "http://10.0.0.3:8471")
        compare(use.text, "In use")
        verify(!use.enabled)
        verify(child("neighbourInUse").visible)
        verify(child("neighbourInUse").text.indexOf("http://10.0.0.3:8471") >= 0)

        const stop = child("stopUsingNeighbour")
        tabTo(stop)
        keyClick(Qt.Key_Space)
        compare(fake.neighbour, "")
        verify(!child("neighbourInUse").visible)
    }

    function typeIn(text) {
        for (const key of text)
            keyClick(key)
    }

    function test_an_address_is_typed_and_a_wrong_one_refused() {
        const field = child("libraryAddressField")
        verify(field.Accessible.name !== "")
        mouseClick(field)
        verify(field.activeFocus)
        typeIn("ftp://x")
        keyClick(Qt.Key_Return)
        verify(child("typedAddressError").visible)
        compare(child("typedAddressError").text,
                "A library's address begins with http:// or with the computer's address, such as 192.168.1.5:8471.")
        compare(fake.neighbour, "")
        verify(!fake.asked.some(step => step.startsWith("check")), "a malformed address is not tried")
        // Said to a screen reader as an alert.
        const alertMessage = 0x08
        const nodes = TestAccessibility.tree(view.section)
        verify(nodes.some(node => node.role === alertMessage && node.name === child("typedAddressError").text),
               "the refusal is an alert")
        verify(field.activeFocus, "the field keeps the keyboard")
        // Typing again clears the complaint.
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        verify(!child("typedAddressError").visible)
        typeIn("10.0.0.7")
        fake.answers = { "http://10.0.0.7:8471": { outcome: "found", name: "Lab computer", languages: ["fr", "xx"] } }
        view.section.knownLanguages = [{ abr: "fr", name_en: "French", name_ar: "الفرنسية", original_name: "Français" }]
        // The button, reached with Tab, does what Enter in the field does.
        tabTo(child("useTypedAddress"))
        keyClick(Qt.Key_Space)
        // Tried first: nothing is used while it is asked.
        compare(child("typedAddressNote").text, "Checking http://10.0.0.7:8471…")
        compare(fake.neighbour, "")
        fake.answerChecks()
        compare(fake.neighbour, "http://10.0.0.7:8471")
        compare(field.text, "")
        compare(child("typedAddressNote").text, "Found: Lab computer, French, XX")
        verify(TestAccessibility.tree(view.section).some(node => node.role === alertMessage
                                                         && node.name === child("typedAddressNote").text),
               "what answered is an alert")
        verify(!child("typedAddressError").visible)
    }

    function test_what_a_typed_address_turns_out_to_be_is_said_data() {
        return [
            { tag: "nothing answers", locale: "en", answer: "noAnswer", used: false,
              said: "Nothing answers at http://10.9.9.9:8471." },
            { tag: "nothing answers, Arabic", locale: "ar", answer: "noAnswer", used: false,
              said: "لا شيء يجيب في http://10.9.9.9:8471." },
            { tag: "not a library", locale: "en", answer: "notALibrary", used: false,
              said: "http://10.9.9.9:8471 answers, but it is not a library." },
            { tag: "a library that does not tell its name", locale: "en", answer: "found", used: true,
              said: "Found a library at http://10.9.9.9:8471" },
            { tag: "a library, Arabic", locale: "ar", answer: "found", name: "حاسوب المسجد", used: true,
              said: "وُجدت: حاسوب المسجد، ولا توجد فيها لغة مكتملة بعد" },
        ]
    }

    function test_what_a_typed_address_turns_out_to_be_is_said(data) {
        SettingsController.updateLocale(data.locale)
        fake.answers = { "http://10.9.9.9:8471": { outcome: data.answer, name: data.name || "", languages: [] } }
        mouseClick(child("libraryAddressField"))
        typeIn("10.9.9.9:8471")
        keyClick(Qt.Key_Return)
        // Enter again while it is asked asks nothing more.
        keyClick(Qt.Key_Return)
        compare(fake.pendingChecks, ["http://10.9.9.9:8471"])
        fake.answerChecks()
        compare(fake.neighbour, data.used ? "http://10.9.9.9:8471" : "")
        const shown = data.used ? child("typedAddressNote") : child("typedAddressError")
        verify(shown.visible)
        compare(Bidi.readable(shown.text), data.said)
        verify(!(data.used ? child("typedAddressError") : child("typedAddressNote")).visible)
        // The field keeps what was typed when it was refused, to be mended.
        compare(child("libraryAddressField").text, data.used ? "" : "10.9.9.9:8471")
    }

    function test_why_libraries_cannot_be_found_is_told_data() {
        return [
            { tag: "en", locale: "en", problem: "the Avahi service is not running",
              said: "Finding other libraries is not available on this computer (the Avahi service is not running)" },
            { tag: "ar", locale: "ar", problem: "the Avahi service is not running",
              said: "البحث عن المكتبات الأخرى غير متاح على هذا الجهاز (خدمة Avahi لا تعمل)" },
            // A cause in the system's own words is shown as it came.
            { tag: "ar, another cause", locale: "ar", problem: "the Avahi service answered: Bad state",
              said: "البحث عن المكتبات الأخرى غير متاح على هذا الجهاز (the Avahi service answered: Bad state)" },
        ]
    }

    function test_why_libraries_cannot_be_found_is_told(data) {
        SettingsController.updateLocale(data.locale)
        fake.discoveryProblem = data.problem
        verify(child("discoveryProblem").visible)
        compare(Bidi.readable(child("discoveryProblem").text), data.said)
        verify(!child("noLibraryFound").visible)
    }

    function test_addresses_are_taken_as_a_library_address_or_refused_data() {
        return [
            { tag: "host and port", typed: "192.168.1.5:8471", expected: "http://192.168.1.5:8471", problem: "" },
            { tag: "the usual port", typed: "192.168.1.5", expected: "http://192.168.1.5:8471", problem: "" },
            { tag: "with the scheme and a slash", typed: " http://lab-1.local:9000/ ", expected: "http://lab-1.local:9000", problem: "" },
            { tag: "IPv6", typed: "http://[fd00::2]:8471", expected: "http://[fd00::2]:8471", problem: "" },
            { tag: "another scheme", typed: "ftp://192.168.1.5", expected: "", problem: "scheme" },
            { tag: "https", typed: "https://192.168.1.5", expected: "", problem: "scheme" },
            { tag: "a path", typed: "192.168.1.5:8471/storage", expected: "", problem: "path" },
            { tag: "a query", typed: "192.168.1.5:8471?x=1", expected: "", problem: "path" },
            { tag: "a login", typed: "http://me:pw@192.168.1.5", expected: "", problem: "other" },
            { tag: "a port out of range", typed: "192.168.1.5:70000", expected: "", problem: "port" },
            { tag: "nothing", typed: "   ", expected: "", problem: "other" },
            { tag: "words", typed: "hello world", expected: "", problem: "space" },
            { tag: "a port that is no number", typed: "192.168.1.5:abc", expected: "", problem: "port" },
            { tag: "a port zero", typed: "192.168.1.5:0", expected: "", problem: "port" },
        ]
    }

    function test_addresses_are_taken_as_a_library_address_or_refused(data) {
        compare(LocalSharing.normalizedAddress(data.typed), data.expected)
        // Each refusal names its cause.
        compare(LocalSharing.addressProblem(data.typed), data.problem)
    }
}
