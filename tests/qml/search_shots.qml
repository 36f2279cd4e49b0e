// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Pictures of the library search in English and Arabic: results for a Latin
// and for an Arabic query, and the recently opened contents; and a listing's
// search typed without accents or harakat ("priere", "الصلاة"); saved as
// /tmp/vexalo-shots/search_<state>_<locale>.png; not a test of its own:
//   xvfb-run -a -s "-screen 0 1920x1080x24" qml_tests -input tests/qml/search_shots.qml
TestCase {
    id: testCase
    name: "SearchShots"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    Component {
        id: windowComponent
        Item {
            property alias core: core
            property alias engine: engine
            anchors.fill: parent
            LayoutMirroring.enabled: L10n.isRightToLeft
            LayoutMirroring.childrenInherit: true
            Rectangle {
                anchors.fill: parent
                color: "white"
            }
            FakeEngine {
                id: engine
            }
            CoreScreen {
                id: core
                anchors.fill: parent
                engine: engine
            }
            RootNavigator {
                anchors.fill: parent
            }
        }
    }
    Component {
        id: contentComponent
        ContentShowScreen {}
    }
    Component {
        id: listingComponent
        ListingScreen {}
    }

    BrowsingFixture {
        id: fixture
    }

    function fill() {
        TestDatabase.reset(3)
        fixture.clearContents()
        for (const abr of ["en", "ar", "fr"])
            fixture.setAudiences(abr, true, true)
        const titles = [
            [1, "Prayer times explained", "مواقيت الصلاة", "books"],
            [1, "The night prayer", "صلاة الليل", "audios"],
            [1, "Prayer while travelling", "الصلاة في السفر", "articles"],
            [1, "Prayer of the sick", "صلاة المريض", "books"],
            [1, "Fasting in Ramadan", "الصيام في رمضان", "videos"],
            [2, "صَلَاةُ الجَمَاعَةِ وفضلها", "صَلَاةُ الجَمَاعَةِ وفضلها", "books"],
            [2, "أحكام الصلاة للمسافر (مختصر)", "أحكام الصلاة للمسافر (مختصر)", "articles"],
            [2, "فضل الصيام", "فضل الصيام", "books"],
            [2, "فَضْلُ الصَّلَاةِ", "فَضْلُ الصَّلَاةِ", "audios"],
            [3, "La prière du voyageur", "صلاة المسافر", "books"],
            [3, "Le mois de Ramadan", "شهر رمضان", "audios"],
        ]
        const ids = []
        for (const t of titles)
            ids.push(fixture.addContent(t[0], true, t[1], t[2], t[3]))
        verify(TestDatabase.indexLibrary())
        return ids
    }

    function shoot(window, name, locale) {
        wait(300)
        TestFiles.makeFolder("/tmp/vexalo-shots")
        grabImage(window).save("/tmp/vexalo-shots/search_" + name + "_" + locale + ".png")
    }

    function test_pictures() {
        const ids = fill()
        for (const locale of ["en", "ar"]) {
            SettingsController.updateLocale(locale)
            const window = createTemporaryObject(windowComponent, testCase)
            tryCompare(window.engine, "startupCalls", 1)
            window.engine.finish(Engine.SyncOperations)
            tryCompare(window.core, "state", "Ready")
            testCase.Window.window.requestActivate()
            keyClick(Qt.Key_K, Qt.ControlModifier)
            const page = findChild(window.core, "librarySearchScreen")
            verify(page && page.searchField.activeFocus)
            for (const query of [["prayer", "latin"], ["صلاة", "arabic"]]) {
                page.searchField.forceActiveFocus()
                page.searchField.selectAll()
                TestKeyboard.type(query[0])
                tryVerify(() => !page.results.busy && page.results.count > 0, 5000)
                keyClick(Qt.Key_Down)
                shoot(window, query[1], locale)
            }
            page.searchField.forceActiveFocus()
            page.searchField.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const id of [ids[4], ids[8], ids[5]])
                SettingsController.noteContentOpened(id)
            tryVerify(() => !page.results.busy && page.results.count >= 3, 5000)
            shoot(window, "recent", locale)
            keyClick(Qt.Key_Escape)
            // A listing's search finds titles whatever their accents and marks.
            for (const listing of [[3, "fr", "الفرنسية", "priere", "listing_latin"],
                                   [2, "ar", "العربية", "الصلاة", "listing_arabic"]]) {
                Navigators.pushWidget(Navigators.currentNavigator, listingComponent, {
                    title: "Learn your religion", sharePage: "muslims",
                    language: { id: listing[0], abr: listing[1], name_ar: listing[2],
                                name_en: listing[1], original_name: listing[2] },
                    audience: ContentTypes.Muslim, showArabic: false })
                tryVerify(() => Navigators.currentNavigator && Navigators.currentNavigator.navigator
                                 && Navigators.currentNavigator.navigator.depth > 1)
                const screen = Navigators.currentNavigator.navigator.currentItem
                const field = findChild(findChild(screen, "listingSearch"), "searchField")
                tryVerify(() => field && field.visible)
                field.forceActiveFocus()
                TestKeyboard.type(listing[3])
                tryVerify(() => screen.searchText === listing[3], 5000)
                shoot(window, listing[4], locale)
                Navigators.popToFirst(Navigators.currentNavigator)
            }
            // One window at a time: each holds its Ctrl+K.
            window.destroy()
            wait(50)
        }
        SettingsController.updateLocale("en")
    }
}
