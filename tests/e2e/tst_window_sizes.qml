// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Every screen of the road at the three window sizes people use, in both UI
// languages, after "Full Version" has stored the sample library: no control
// is cut by the window's edge or by a box that does not scroll, and none is
// drawn over another.
TestCase {
    id: testCase
    name: "WindowSizes"
    when: windowShown

    Component {
        id: appComponent
        MyApp {}
    }

    function toArray(list) {
        const array = []
        for (let i = 0; i < list.length; ++i)
            array.push(list[i])
        return array
    }
    function paneItem(core, index) {
        const item = findChild(findChild(core, "navigationPane"), "paneItem" + index)
        verify(item, "pane item " + index)
        return item
    }
    function settle(stack) {
        tryCompare(stack, "busy", false)
        if (stack.currentItem.loading !== undefined)
            tryCompare(stack.currentItem, "loading", false)
    }
    function listingCard(listing, type) {
        const grid = findChild(listing, "listingGrid")
        for (const cell of toArray(grid.contentItem.children)) {
            if (cell.item && cell.item.content && cell.item.content.content_type === type)
                return cell.item
        }
        return null
    }
    function dismissNotices() {
        for (let i = 0; i < 200 && Navigators.rootNavigator.infoBars.length > 0; ++i) {
            const bar = Navigators.rootNavigator.infoBars.find(b => !b.waiting && b.opened)
            const close = bar ? findChild(bar.contentItem, "infoBarClose") : null
            if (close && close.visible) {
                waitForRendering(bar.contentItem)
                mouseClick(close)
            }
            wait(100)
        }
    }

    // The items of `all` that the comma-separated list in the environment
    // variable `variable` names (by `name`), or all of them when it is unset:
    // ctest runs the walk in parts side by side, a size and a language each.
    function chosen(all, variable, name) {
        const wanted = EndToEnd.environment(variable)
        if (wanted === "")
            return all
        const names = wanted.split(",")
        const found = all.filter(item => names.includes(name(item)))
        compare(found.length, names.length, variable + "=" + wanted + " names what the walk has")
        return found
    }

    // Every fault of the window as it is now, said with where it was seen.
    property var faults: []
    // Notices float over the page by design, until a person closes them:
    // the page under them is what is looked at.
    function look(app, screen) {
        dismissNotices()
        wait(250)
        waitForRendering(app.contentItem)
        const found = TestLayout.faults(app)
        for (const fault of found) {
            console.warn(screen + ": " + fault)
            faults.push(screen + ": " + fault)
        }
        if (found.length > 0)
            EndToEnd.shoot(app, "layout_fault_" + screen)
    }

    function test_no_control_is_cut_or_covered_at_any_size() {
        const app = createTemporaryObject(appComponent, testCase)
        app.requestActivate()
        const core = findChild(app.contentItem, "coreScreen")
        tryVerify(() => Navigators.rootNavigator && Navigators.rootNavigator.topDialog !== null, 30000)
        const welcome = Navigators.rootNavigator.topDialog
        tryCompare(welcome, "opened", true)
        app.width = 1024
        app.height = 600
        look(app, "welcome_1024_en")
        const buttons = toArray(findChild(welcome.footer, "dialogButtons").children)
        mouseClick(buttons.find(b => b.visible && b.text === "Full Version"))
        tryCompare(core, "state", "Ready")
        tryVerify(() => Number(TestDatabase.rows("SELECT COUNT(*) AS n FROM sync_operations WHERE is_completed = 0")[0].n) === 0,
                  170000, "every download completes")
        dismissNotices()
        tryVerify(() => Navigators.rootNavigator.infoBars.length === 0, 20000)

        for (const size of chosen([[1024, 600], [1366, 768], [1920, 1080]], "VEXALO_E2E_SIZES",
                                   size => size[0] + "x" + size[1])) {
            app.width = size[0]
            app.height = size[1]
            for (const locale of chosen(["en", "ar"], "VEXALO_E2E_LOCALES", locale => locale)) {
                SettingsController.updateLocale(locale)
                const tag = size[0] + "_" + locale
                for (const section of [0, 1, 2, 3, 4, 5]) {
                    mouseClick(paneItem(core, section))
                    wait(100)
                    look(app, "pane" + section + "_" + tag)
                }
                mouseClick(paneItem(core, 2))
                const stack = Navigators.learnIslamNavigator.navigator
                // A page shown again lays itself out for the new size as it
                // is drawn, before a person could press anything.
                waitForRendering(stack.currentItem)
                const flow = findChild(stack.currentItem, "languageFlow")
                const french = toArray(flow.children).find(c => c.language !== undefined && c.language.abr === "fr")
                const learn = findChild(french, "learnButton")
                dismissNotices()
                learn.forceActiveFocus()
                wait(50)
                mouseClick(learn)
                tryVerify(() => findChild(stack.currentItem, "listingGrid") !== null, 10000,
                          "the French listing opens from " + stack.currentItem)
                settle(stack)
                const listing = stack.currentItem
                look(app, "listing_" + tag)
                mouseClick(findChild(listing, "layoutSwitch"))
                look(app, "listing_list_" + tag)
                mouseClick(findChild(listing, "layoutSwitch"))

                for (const type of ["books", "videos"]) {
                    const card = listingCard(listing, type)
                    verify(card, "a card of " + type)
                    card.forceActiveFocus()
                    wait(50)
                    mouseClick(card, 30, 30)
                    settle(stack)
                    const page = stack.currentItem
                    look(app, "content_" + type + "_" + tag)
                    if (type === "books") {
                        mouseClick(findChild(findChild(page, "headerActions"), "contentActionButton"))
                        settle(stack)
                        const pdf = stack.currentItem
                        tryVerify(() => pdf.loaded === true, 10000, "the PDF opens")
                        look(app, "pdf_" + tag)
                        mouseClick(findChild(pdf, "backArrow"))
                    } else {
                        mouseClick(findChild(findChild(page, "mediaActions"), "contentActionButton"))
                        settle(stack)
                        const media = stack.currentItem
                        tryVerify(() => media.player.playing === true, 10000, "the video plays")
                        look(app, "media_" + tag)
                        mouseClick(findChild(media, "backArrow"))
                    }
                    settle(stack)
                    mouseClick(findChild(page, "contentBackArrow"))
                    settle(stack)
                }
                mouseClick(findChild(listing, "listingBackArrow"))
                settle(stack)
            }
        }
        SettingsController.updateLocale("en")
        compare(faults, [])
    }
}
