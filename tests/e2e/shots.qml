// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Pictures of the browsing and reading screens for people to look at, at
// three window sizes and in both UI languages, after "Full Version" has
// downloaded the sample corpus; not a test of its own (the name leaves it out
// of the normal run):
//   VEXALO_SHOTS_DIR=/tmp/shots VEXALO_MPV_OPTIONS=ao=null \
//     xvfb-run -a -s "-screen 0 1920x1080x24" e2e_tests -input tests/e2e/shots.qml
// VEXALO_SHOTS_SIZES ("1366x768,1024x600") takes fewer sizes.
TestCase {
    id: testCase
    name: "BrowsingShots"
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
    function shoot(app, name) {
        wait(300)
        EndToEnd.shoot(app, name)
    }
    function paneItem(core, index) {
        return findChild(findChild(core, "navigationPane"), "paneItem" + index)
    }
    function sectionCard(stack, abr) {
        const flow = findChild(stack.currentItem, "languageFlow")
        return toArray(flow.children).find(c => c.language !== undefined && c.language.abr === abr) || null
    }
    function listingCard(listing, type) {
        const grid = findChild(listing, "listingGrid")
        const cells = grid.contentItem.children
        for (let i = 0; i < cells.length; ++i) {
            if (cells[i].item && cells[i].item.content && cells[i].item.content.content_type === type)
                return cells[i].item
        }
        return null
    }
    // Closes the notices that wait for an answer (a ready language's "Open")
    // with their close buttons, as a person does; the others go by themselves.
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

    function settle(stack) {
        tryCompare(stack, "busy", false)
        if (stack.currentItem.loading !== undefined)
            tryCompare(stack.currentItem, "loading", false)
    }

    function test_browsing_pictures() {
        const app = createTemporaryObject(appComponent, testCase)
        app.requestActivate()
        const core = findChild(app.contentItem, "coreScreen")
        tryVerify(() => Navigators.rootNavigator && Navigators.rootNavigator.topDialog !== null, 30000)
        const welcome = Navigators.rootNavigator.topDialog
        tryCompare(welcome, "opened", true)
        const buttons = toArray(findChild(welcome.footer, "dialogButtons").children)
        mouseClick(buttons.find(b => b.visible && b.text === "Full Version"))
        tryCompare(core, "state", "Ready")
        // Settings while the downloads run, then once they are over: both
        // without the refresh button.
        mouseClick(paneItem(core, 3))
        tryVerify(() => findChild(core, "settingsScreen") !== null)
        // The sample corpus downloads in moments: caught while it runs only
        // when the engine is not done yet (a larger corpus through
        // VEXALO_E2E_SERVER_ARGS shows it for longer).
        for (let i = 0; i < 200 && Engine.runningOperationId <= 0; ++i)
            wait(10)
        if (Engine.runningOperationId > 0)
            shoot(app, "settings_running_en")
        tryVerify(() => Number(TestDatabase.rows("SELECT COUNT(*) AS n FROM sync_operations WHERE is_completed = 0")[0].n) === 0,
                  170000, "every download completes")
        dismissNotices()
        tryVerify(() => Navigators.rootNavigator.infoBars.length === 0, 20000)
        tryVerify(() => findChild(findChild(core, "settingsScreen"), "noActivities").visible, 10000,
                  "Settings shows that nothing runs any more")
        shoot(app, "settings_done_en")
        SettingsController.updateLocale("ar")
        shoot(app, "settings_done_ar")
        SettingsController.updateLocale("en")

        const sizes = EndToEnd.environment("VEXALO_SHOTS_SIZES") !== ""
            ? EndToEnd.environment("VEXALO_SHOTS_SIZES").split(",").map(s => s.split("x").map(Number))
            : [[1024, 600], [1366, 768], [1920, 1080]]
        for (const size of sizes) {
            app.width = size[0]
            app.height = size[1]
            for (const locale of ["en", "ar"]) {
                SettingsController.updateLocale(locale)
                const tag = size[0] + "_" + locale
                for (const section of [0, 1, 2]) {
                    mouseClick(paneItem(core, section))
                    shoot(app, "section" + section + "_" + tag)
                }
                const stack = Navigators.learnIslamNavigator.navigator
                const french = findChild(sectionCard(stack, "fr"), "learnButton")
                french.forceActiveFocus()
                wait(50)
                mouseClick(french)
                settle(stack)
                const listing = stack.currentItem
                shoot(app, "listing_" + tag)
                findChild(listing, "listingGrid").contentY += 450
                shoot(app, "listing_cards_" + tag)
                findChild(listing, "listingGrid").positionViewAtBeginning()
                mouseClick(findChild(listing, "arabicSwitch"))
                mouseClick(findChild(listing, "layoutSwitch"))
                shoot(app, "listing_list_arabic_view_" + tag)
                mouseClick(findChild(listing, "arabicSwitch"))
                mouseClick(findChild(listing, "layoutSwitch"))

                for (const type of ["books", "videos"]) {
                    const card = listingCard(listing, type)
                    card.forceActiveFocus()
                    wait(50)
                    mouseClick(card, 30, 30)
                    settle(stack)
                    const page = stack.currentItem
                    if (type === "books")
                        mouseClick(findChild(page, "attachmentsHeading"))
                    shoot(app, "content_" + type + "_" + tag)
                    // Scrolled: the back arrow over the page's text.
                    const flickable = findChild(page, "contentFlickable")
                    if (flickable) {
                        flickable.contentY = Math.min(180, Math.max(0, flickable.contentHeight - flickable.height))
                        shoot(app, "content_" + type + "_scrolled_" + tag)
                        flickable.contentY = 0
                    }
                    if (type === "books") {
                        mouseClick(findChild(page, "documentShare"))
                        tryCompare(Navigators.rootNavigator.topDialog, "opened", true)
                        shoot(app, "qr_dialog_" + tag)
                        Navigators.rootNavigator.pop()
                        // The book's PDF, as it opens and zoomed out.
                        mouseClick(findChild(findChild(page, "headerActions"), "contentActionButton"))
                        settle(stack)
                        const pdf = stack.currentItem
                        tryVerify(() => pdf.loaded === true, 10000, "the PDF opens")
                        shoot(app, "pdf_" + tag)
                        for (let i = 0; i < 10; ++i)
                            pdf.zoomOut()
                        shoot(app, "pdf_zoomed_out_" + tag)
                        mouseClick(findChild(pdf, "backArrow"))
                        settle(stack)
                    } else {
                        mouseClick(findChild(findChild(page, "mediaActions"), "contentActionButton"))
                        settle(stack)
                        const media = stack.currentItem
                        tryVerify(() => media.player.playing === true, 10000, "the video plays")
                        shoot(app, "media_" + tag)
                        mouseClick(findChild(media, "backArrow"))
                        settle(stack)
                    }
                    mouseClick(findChild(page, "contentBackArrow"))
                    settle(stack)
                }
                mouseClick(findChild(listing, "listingBackArrow"))
                settle(stack)
            }
        }
        SettingsController.updateLocale("en")
    }
}
