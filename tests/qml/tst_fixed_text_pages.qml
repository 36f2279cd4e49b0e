// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo

TestCase {
    id: testCase
    name: "FixedTextPages"
    when: windowShown
    // TestCase items are hidden by default; the pages must lay out and draw.
    visible: true
    width: 1000
    height: 700

    // The root view mirrors everything in the Arabic interface; the pages are
    // tested under the same mirroring.
    Component {
        id: aboutComponent
        AboutScreen {
            LayoutMirroring.enabled: L10n.isRightToLeft
            LayoutMirroring.childrenInherit: true
        }
    }
    Component {
        id: manualComponent
        UserManualScreen {
            LayoutMirroring.enabled: L10n.isRightToLeft
            LayoutMirroring.childrenInherit: true
        }
    }

    function init() {
        failOnWarning(/.?/)
        SettingsController.updateLocale("en")
    }

    function cleanupTestCase() {
        SettingsController.updateLocale("en")
    }

    function createPage(component, pageWidth, pageHeight) {
        const page = createTemporaryObject(component, testCase, { width: pageWidth, height: pageHeight })
        verify(page)
        settle(page)
        return page
    }

    // Wrapped texts change their height once they know their width, which
    // lays the column out again: wait until nothing is left to lay out.
    function settle(page) {
        const column = findChild(page, "pageColumn")
        verify(column)
        waitForRendering(page)
        tryVerify(() => !isPolishScheduled(column), 2000, "the page column settles")
    }

    function switchLanguage(page, locale) {
        SettingsController.updateLocale(locale)
        settle(page)
    }

    // Position and size of an item in the page's own coordinates, whatever
    // the scrolling.
    function boxIn(page, item) {
        const topLeft = item.mapToItem(page, 0, 0)
        return { x: topLeft.x, y: topLeft.y, width: item.width, height: item.height,
                 bottom: topLeft.y + item.height }
    }

    function cardsOf(page) {
        return ["aboutUsCard", "contactUsCard", "licenceCard", "thirdPartyCard", "manualCard"]
            .map(name => findChild(page, name))
            .filter(card => card !== null)
    }

    function test_about_shows_one_arabic_text_under_both_headings_in_both_languages() {
        const page = createPage(aboutComponent, 1000, 700)
        const aboutUs = findChild(page, "aboutUsCard")
        const contactUs = findChild(page, "contactUsCard")
        verify(aboutUs)
        verify(contactUs)

        const steps = [
            { locale: "en", title: "About Us", headings: ["About us", "Contact us"],
              headingAlignment: Text.AlignLeft },
            { locale: "ar", title: "نبذة عنا", headings: ["من نحن", "اتصل بنا"],
              headingAlignment: Text.AlignRight },
        ]
        const shownTexts = []
        for (const step of steps) {
            switchLanguage(page, step.locale)
            compare(findChild(page, "pageTitle").text, step.title, step.locale)
            const cards = [aboutUs, contactUs]
            for (let i = 0; i < cards.length; ++i) {
                const heading = findChild(cards[i], "cardHeading")
                const body = findChild(cards[i], "cardText")
                verify(heading.visible, step.locale)
                compare(heading.text, step.headings[i], step.locale)
                compare(heading.effectiveHorizontalAlignment, step.headingAlignment,
                        step.locale + ": heading on the reading side")
                // Arabic in both interfaces, so it always starts on the right.
                compare(body.effectiveHorizontalAlignment, Text.AlignRight,
                        step.locale + ": " + step.headings[i])
                verify(/[\u0600-\u06FF]/.test(body.text), "the About text is Arabic")
                verify(!/[A-Za-z]/.test(body.text.replace(AppResources.makersSitesAddress, "")),
                       "no English words in the About text")
                shownTexts.push(body.text)
            }
        }
        for (const text of shownTexts)
            compare(text, shownTexts[0])
    }

    function test_about_text_names_the_makers_and_ends_with_their_link() {
        const page = createPage(aboutComponent, 1000, 700)
        const text = findChild(findChild(page, "aboutUsCard"), "cardText").text

        verify(text.startsWith("\n"), "opens with a line break")
        const paragraphs = text.substring(1).split("\n\n")
        compare(paragraphs.length, 3)
        for (const paragraph of paragraphs)
            verify(paragraph.trim().length > 0, "no empty paragraph")
        verify(paragraphs[0].includes("(١٠٠)"), "the hundred languages in Arabic-Indic digits")
        verify(paragraphs[1].includes(AppResources.firstMakerName))
        verify(paragraphs[1].includes(AppResources.secondMakerName))
        verify(AppResources.makersSitesAddress.length > 0)
        // The invitation ends " : ", and the address stands on a line of its own.
        verify(paragraphs[2].endsWith(" : \n" + AppResources.makersSitesAddress), paragraphs[2])
        compare(paragraphs[2].split("\n").length, 2)
    }

    // The licence section: the program's copyright, no warranty, the
    // licence and where its text is; then every part from others with its
    // licence and copyright, and the notice Qt's licence asks for, in the
    // interface's language and on its reading side.
    function test_about_licence_section_data() {
        return [
            { tag: "English", locale: "en", headings: ["Licence", "Parts from others"],
              noWarranty: "ABSOLUTELY NO WARRANTY", copyright: Licences.copyright,
              alignment: Text.AlignLeft, notice: "noticeEnglish" },
            { tag: "Arabic", locale: "ar", headings: ["الرخصة", "أجزاء من آخرين"],
              noWarranty: "دون أي ضمان على الإطلاق", copyright: "حقوق النشر",
              alignment: Text.AlignRight, notice: "noticeArabic" },
        ]
    }

    function test_about_licence_section(data) {
        const page = createPage(aboutComponent, 1000, 700)
        switchLanguage(page, data.locale)
        const licence = findChild(page, "licenceCard")
        const parts = findChild(page, "thirdPartyCard")
        verify(licence)
        verify(parts)

        const cards = [licence, parts]
        for (let i = 0; i < cards.length; ++i) {
            compare(findChild(cards[i], "cardHeading").text, data.headings[i])
            const body = findChild(cards[i], "cardText")
            compare(body.effectiveHorizontalAlignment, data.alignment, data.headings[i] + " on the reading side")
            // A screen reader reads the heading, then the text.
            compare(cards[i].Accessible.name, data.headings[i])
            compare(cards[i].Accessible.description, body.text)
        }

        const licenceText = findChild(licence, "cardText").text
        for (const wanted of [data.noWarranty, data.copyright, Licences.copyrightYears, "Vexalo Desktop",
                              Licences.version, Licences.licenceName, Licences.gplText, Licences.notices,
                              "COPYING"])
            verify(licenceText.includes(wanted), "the licence card says " + wanted + ": " + licenceText)
        compare(Licences.licenceName, "GPL-3.0-or-later")

        const partsText = findChild(parts, "cardText").text
        const names = Licences.parts.map(part => part.name)
        for (const name of ["Qt 6", "Noto Sans Arabic", "Font Awesome Free", "Line Awesome", "PDF.js", "OpenJPEG"])
            verify(names.includes(name), name + " is among the parts: " + names)
        for (const part of Licences.parts) {
            for (const field of ["name", "licence", "copyright", data.notice])
                verify(partsText.includes(part[field]), part.name + ": its " + field + " is shown")
        }
        const qt = Licences.parts.find(part => part.name === "Qt 6")
        compare(qt.licence, "LGPL-3.0-only")
        verify(qt[data.notice].length > 0, "Qt's notice in the interface's language")
        // The other language's notice is not shown beside it.
        const other = data.notice === "noticeEnglish" ? "noticeArabic" : "noticeEnglish"
        verify(!partsText.includes(qt[other]), "one language at a time")
    }

    // Tab walks the About page card by card, the licence section last, and
    // each card it reaches is brought into view from its first line, however
    // long it is: on the smallest window the list of parts is taller than
    // the page.
    function test_about_cards_reached_with_tab_data() {
        return [
            { tag: "en", locale: "en", width: 1024, height: 600 },
            { tag: "ar", locale: "ar", width: 1024, height: 600 },
        ]
    }

    function test_about_cards_reached_with_tab(data) {
        const page = createPage(aboutComponent, data.width, data.height)
        switchLanguage(page, data.locale)
        page.Window.window.requestActivate()
        const reached = []
        for (let step = 0; step < 6; ++step) {
            keyClick(Qt.Key_Tab)
            const item = page.Window.window.activeFocusItem
            if (!item || reached.includes(item))
                break
            reached.push(item)
            const place = boxIn(page, item)
            verify(place.y >= 0 && place.y < page.height, item.objectName + " in sight at y=" + place.y)
        }
        compare(reached.map(item => item.objectName),
                ["aboutUsCard", "contactUsCard", "licenceCard", "thirdPartyCard"])
    }

    function test_manual_numbering_follows_the_language_data() {
        return [
            { tag: "English", locale: "en", title: "User Manual",
              items: [1, 2, 3, 4, 5, 6, 7, 8], alignment: Text.AlignLeft },
            { tag: "Arabic", locale: "ar", title: "دليل المستخدم",
              items: [1, 2, 3, 4, 5, 7, 8], alignment: Text.AlignRight },
        ]
    }

    function test_manual_numbering_follows_the_language(data) {
        const page = createPage(manualComponent, 1000, 700)
        switchLanguage(page, data.locale)
        compare(findChild(page, "pageTitle").text, data.title)
        const card = findChild(page, "manualCard")
        verify(card)
        verify(!findChild(card, "cardHeading").visible, "the manual card has no heading")
        const body = findChild(card, "cardText")
        const items = body.text.split("\n\n")
        compare(items.map(item => parseInt(item, 10)), data.items)
        compare(body.effectiveHorizontalAlignment, data.alignment)
        compare(body.font.pixelSize, AppTheme.current.typography.body.pixelSize)
    }

    function test_background_picture_covers_the_page_faded_data() {
        return [
            { tag: "About, wide", component: aboutComponent, source: "qrc:/assets/images/kaaba.jpg",
              width: 1000, height: 500 },
            { tag: "About, tall", component: aboutComponent, source: "qrc:/assets/images/kaaba.jpg",
              width: 500, height: 900 },
            { tag: "User Manual, wide", component: manualComponent,
              source: "qrc:/assets/images/madinah.png", width: 1000, height: 500 },
            { tag: "User Manual, tall", component: manualComponent,
              source: "qrc:/assets/images/madinah.png", width: 500, height: 900 },
        ]
    }

    function test_background_picture_covers_the_page_faded(data) {
        const page = createPage(data.component, data.width, data.height)
        const picture = findChild(page, "pageBackground")
        verify(picture)
        compare(String(picture.source), data.source)
        tryCompare(picture, "status", Image.Ready)
        verify(picture.sourceSize.width > 0 && picture.sourceSize.height > 0)
        compare(picture.opacity, 0.1)
        const box = boxIn(page, picture)
        compare([box.x, box.y, box.width, box.height], [0, 0, data.width, data.height])
        // Covering: the picture is at least as large as the page on both
        // axes, and is cropped around its centre.
        verify(picture.paintedWidth >= data.width - 0.5, "painted width " + picture.paintedWidth)
        verify(picture.paintedHeight >= data.height - 0.5, "painted height " + picture.paintedHeight)
        compare(picture.horizontalAlignment, Image.AlignHCenter)
        compare(picture.verticalAlignment, Image.AlignVCenter)
    }

    function test_frame_layout_data() {
        const rows = []
        for (const locale of ["en", "ar"]) {
            rows.push({ tag: "About, " + locale, component: aboutComponent, locale: locale,
                        gapAboveFirstCard: 30, spaceBelowLastCard: 30 + 80 })
            rows.push({ tag: "User Manual, " + locale, component: manualComponent, locale: locale,
                        gapAboveFirstCard: 50, spaceBelowLastCard: 80 })
        }
        return rows
    }

    function test_frame_layout(data) {
        // Short enough for every text to need scrolling.
        const page = createPage(data.component, 1000, 450)
        switchLanguage(page, data.locale)

        const title = findChild(page, "pageTitle")
        const titleBox = boxIn(page, title)
        compare(titleBox.y, 50)
        compare(title.effectiveHorizontalAlignment, Text.AlignHCenter)
        fuzzyCompare(titleBox.x + titleBox.width / 2, page.width / 2, 0.5)
        compare(title.font.pixelSize, AppTheme.current.typography.titleLarge.pixelSize)

        const cards = cardsOf(page)
        verify(cards.length > 0)
        for (const card of cards) {
            const box = boxIn(page, card)
            compare(box.x, 100, card.objectName + ": in from the left")
            compare(box.width, page.width - 200, card.objectName + ": in from the right")
            const body = findChild(card, "cardText")
            const bodyBox = boxIn(page, body)
            compare(bodyBox.x, 100 + 60, card.objectName + ": text inset")
            compare(bodyBox.width, page.width - 200 - 120, card.objectName + ": text width")
            verify(body.contentHeight <= body.height + 0.5, card.objectName + ": text fits its card")
            verify(bodyBox.bottom <= box.bottom - 20 + 0.5, card.objectName + ": bottom padding")
        }
        fuzzyCompare(boxIn(page, cards[0]).y, titleBox.bottom + data.gapAboveFirstCard, 0.5)

        // The column scrolls, and its end leaves the promised space below the
        // last card.
        const scroller = findChild(page, "pageScroller")
        verify(scroller.contentHeight > scroller.height, "the page scrolls")
        scroller.contentY = scroller.contentHeight - scroller.height
        settle(page)
        const lastBox = boxIn(page, cards[cards.length - 1])
        fuzzyCompare(page.height - lastBox.bottom, data.spaceBelowLastCard, 0.5)
    }

    function test_tall_window_spreads_about_cards_evenly() {
        const page = createPage(aboutComponent, 1600, 5000)
        const scroller = findChild(page, "pageScroller")
        compare(scroller.contentHeight, 5000, "nothing to scroll")
        // Each card sits 30 pixels inside its share of the spare height.
        let above = boxIn(page, findChild(page, "pageTitle")).bottom
        const gaps = []
        for (const name of ["aboutUsCard", "contactUsCard", "licenceCard", "thirdPartyCard"]) {
            const card = boxIn(page, findChild(page, name))
            gaps.push(card.y - 30 - above)
            above = card.bottom + 30
        }
        gaps.push((5000 - 80) - above)
        verify(gaps[0] > 100, "the spare height is shared out, " + gaps)
        for (const gap of gaps)
            fuzzyCompare(gap, gaps[0], 1)
    }

    function test_tall_window_keeps_the_manual_card_at_the_top() {
        const page = createPage(manualComponent, 1600, 3000)
        const titleBottom = boxIn(page, findChild(page, "pageTitle")).bottom
        fuzzyCompare(boxIn(page, findChild(page, "manualCard")).y, titleBottom + 50, 0.5)
        compare(findChild(page, "pageScroller").contentHeight, 3000)
    }
}
