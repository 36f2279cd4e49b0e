// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo

TestCase {
    id: testCase
    name: "Sharing"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    Component {
        id: rootComponent
        RootNavigator {
            anchors.fill: parent
        }
    }
    Component {
        id: codeComponent
        CustomQRCode {}
    }
    Component {
        id: shareBoxComponent
        ShareBox {}
    }
    Component {
        id: linesComponent
        TextWithLines {
            width: 300
        }
    }

    property RootNavigator rootNavigator: null
    readonly property string arabicLink: RouteHelper.buildRoute(
        "de", "muslims", null, [["content_lang", "ar"], ["real_lang", "de"], ["real_lang_name", "الألمانية"]])

    function init() {
        SettingsController.updateLocale("en")
        rootNavigator = createTemporaryObject(rootComponent, testCase)
        verify(rootNavigator)
    }

    function cleanup() {
        while (rootNavigator && rootNavigator.topDialog)
            rootNavigator.pop()
    }

    function cleanupTestCase() {
        SettingsController.updateLocale("en")
    }

    function test_links_from_qml_data() {
        return [
            { tag: "nothing", args: [], tail: "" },
            { tag: "locale", args: ["en"], tail: "/en" },
            { tag: "content", args: ["ar", "content", "42"], tail: "/ar/content/42" },
            { tag: "null locale", args: [null, "learn-islam"], tail: "/learn-islam" },
            { tag: "number id", args: ["en", "content", 123], tail: "/en/content/123" },
            { tag: "one pair", args: ["fr", "discover-islam", "7", [["desired_lang", "ar"]]],
              tail: "/fr/discover-islam/7?desired_lang=ar" },
            { tag: "empty pairs", args: ["fr", "discover-islam", "7", []], tail: "/fr/discover-islam/7" },
        ]
    }

    function test_links_from_qml(data) {
        compare(RouteHelper.buildRoute.apply(RouteHelper, data.args), RouteHelper.domain + data.tail)
    }

    function test_code_sizes_data() {
        return [
            { tag: "default", properties: { link: "http://example.org/en" }, side: 150 },
            { tag: "200", properties: { link: "http://example.org/en", size: 200 }, side: 200 },
        ]
    }

    function test_code_sizes(data) {
        const code = createTemporaryObject(codeComponent, testCase, data.properties)
        verify(code)
        compare(code.width, data.side)
        compare(code.height, data.side)
    }

    function test_smallest_symbol_at_level_L_data() {
        // Version 1 holds 17 bytes at level L (14 at M); version 2, 32 bytes.
        return [
            { tag: "17 bytes", link: "http://a.org/ab/c", modules: 21 },
            { tag: "18 bytes", link: "http://a.org/ab/cd", modules: 25 },
            { tag: "arabic bytes", link: "http://a.org/عربي", modules: 25 },
        ]
    }

    function test_smallest_symbol_at_level_L(data) {
        const code = createTemporaryObject(codeComponent, testCase, { link: data.link })
        compare(findChild(code, "qrCodeItem").moduleCount, data.modules)
    }

    function test_modules_are_green_on_transparent() {
        const code = createTemporaryObject(codeComponent, testCase, { link: "http://example.org/en", size: 200 })
        waitForRendering(code)
        const image = grabImage(code)
        // The top start corner of the finder pattern, inside the margin of 10.
        verify(Qt.colorEqual(image.pixel(12, 12), "#0A8270"), "module " + image.pixel(12, 12))
        // Nothing is drawn in the quiet margin.
        verify(!Qt.colorEqual(image.pixel(5, 5), "#0A8270"))
    }

    function test_share_box_copies_the_link_data() {
        return [
            { tag: "en", locale: "en", button: "Copy Link", tip: "copied!" },
            { tag: "ar", locale: "ar", button: "نسخ الرابط", tip: "نسخت!" },
        ]
    }

    function test_share_box_copies_the_link(data) {
        SettingsController.updateLocale(data.locale)
        Clipboard.setText("")
        const box = createTemporaryObject(shareBoxComponent, testCase, { link: arabicLink })
        const copy = findChild(box, "shareBoxCopy")
        compare(copy.text, data.button)
        compare(copy.Accessible.name, data.button)
        mouseClick(copy)
        compare(Clipboard.text(), arabicLink)
        const tip = findChild(box, "copiedToolTip")
        tryVerify(() => tip.visible)
        compare(tip.text, data.tip)
    }

    function test_share_box_code_opens_the_dialog() {
        const box = createTemporaryObject(shareBoxComponent, testCase, { link: arabicLink })
        const code = findChild(box, "shareBoxCode")
        compare(code.width, 202)
        mouseClick(code)
        const dialog = rootNavigator.topDialog
        verify(dialog)
        compare(dialog.link, arabicLink)
        rootNavigator.pop()
        // From the keyboard as well.
        code.forceActiveFocus()
        keyClick(Qt.Key_Space)
        verify(rootNavigator.topDialog)
        compare(rootNavigator.topDialog.link, arabicLink)
    }

    function test_dialog_texts_data() {
        return [
            { tag: "en", locale: "en", title: "Share",
              message: "Use the QR code to easily share the message of Islam with others",
              copy: "Copy Link", close: "Close", closeAtRight: true },
            { tag: "ar", locale: "ar", title: "مشاركة",
              message: "استخدم رمز الاستجابة السريعة (QR) لمشاركة Tamrel بسهولة مع الآخرين",
              copy: "نسخ الرابط", close: "إغلاق", closeAtRight: false },
        ]
    }

    function test_dialog_texts(data) {
        SettingsController.updateLocale(data.locale)
        const dialog = UiUtils.showQRDialog(arabicLink)
        tryVerify(() => dialog.opened)
        compare(findChild(dialog, "qrDialogTitle").text, data.title)
        compare(findChild(dialog, "qrDialogMessage").text, data.message)
        compare(findChild(dialog, "textWithLinesText").text, data.copy)
        compare(findChild(dialog, "qrDialogLink").text, arabicLink)
        compare(findChild(dialog, "qrDialogCode").link, arabicLink)
        compare(findChild(dialog, "qrDialogCode").width, 150)
        verify(dialog.width <= 368)
        verify(dialog.height <= 756)
        const close = findChild(dialog, "qrDialogClose")
        compare(close.Accessible.name, data.close)
        const closeCentre = close.mapToItem(dialog.contentItem, close.width / 2, 0).x
        compare(closeCentre > dialog.width / 2, data.closeAtRight)
        // The copy icon sits at the end of the link box, clear of its text.
        const field = findChild(dialog, "qrDialogLink")
        const copy = findChild(dialog, "qrDialogCopy")
        const copyLeft = copy.mapToItem(field, 0, 0).x
        compare(copyLeft > field.width / 2, data.closeAtRight)
        if (data.closeAtRight)
            verify(field.width - field.rightPadding <= copyLeft, "text runs under the icon")
        else
            verify(field.leftPadding >= copyLeft + copy.width, "text runs under the icon")
        mouseClick(close)
        tryVerify(() => rootNavigator.topDialog === null)
    }

    function test_dialog_copies_the_whole_link_whatever_is_selected() {
        Clipboard.setText("")
        const dialog = UiUtils.showQRDialog(arabicLink)
        tryVerify(() => dialog.opened)
        const field = findChild(dialog, "qrDialogLink")
        verify(field.readOnly)
        field.select(0, 4)
        compare(field.selectedText, "http")
        mouseClick(findChild(dialog, "qrDialogCopy"))
        compare(Clipboard.text(), arabicLink)
        tryVerify(() => findChild(dialog, "qrDialogCopiedToolTip").visible)
        // The box cannot be changed by typing.
        field.forceActiveFocus()
        keyClick(Qt.Key_X)
        compare(field.text, arabicLink)
    }

    function test_text_with_lines() {
        const row = createTemporaryObject(linesComponent, testCase,
                                          { text: "Copy Link", style: AppTheme.current.typography.bodyLarge })
        waitForRendering(row)
        const lines = []
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i].text === undefined)
                lines.push(row.children[i])
        }
        compare(lines.length, 2)
        for (const line of lines) {
            compare(line.height, 0.5)
            verify(Qt.colorEqual(line.color, "#11100F"))
            verify(line.width > 0)
        }
        const text = findChild(row, "textWithLinesText")
        // The text sits between its two lines.
        verify(lines[0].x + lines[0].width <= text.x)
        verify(text.x + text.width <= lines[1].x)
    }
}
