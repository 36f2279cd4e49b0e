// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexalo

// The downloaded contents of one language for one audience: seven cards at
// first and twenty more at each press of "More", with a search box, a switch
// between the two card layouts and, for languages other than Arabic, a switch
// to the contents' Arabic texts. Pushed onto the selected section's stack by a
// language card; its back arrow returns there.
Page {
    id: screen

    // Given by the opener, fixed for the screen's life. The page's own
    // `title` is the banner's title.
    // The page segment of the share link: "muslims" or "discover-islam".
    property string sharePage
    // The language row; the listing reads its id, abr and name_ar.
    property var language
    property int audience: ContentTypes.Muslim
    // The value viewAr takes once the first page has arrived.
    property bool showArabic: false

    property bool loading: true
    // Undefined until the first page has arrived.
    property var viewAr: undefined
    // The layout the user chose last, in this run or an earlier one.
    property int gridType: SettingsController.listingLayout()
    property int pageNumber: 1
    readonly property alias items: contentItems
    readonly property bool lastPage: contentItems.lastPage
    property string searchText: ""

    // How many rows the first page holds.
    readonly property int firstPageSize: 7
    // Set once the listing is open: from then on a search builds its first
    // cards at once (see the grid's cells).
    property bool searchBuildsAtOnce: false
    // A short window: the banner shrinks and the controls share one row, so
    // that the first cards show without scrolling.
    readonly property bool compact: height < 900
    readonly property bool arabicView: viewAr === true
    readonly property bool offersArabicView: !!language && language.abr !== "ar"
    readonly property string shareLink: !language ? ""
        : RouteHelper.buildRoute(language.abr, sharePage, null,
                                 arabicView ? [["content_lang", "ar"], ["real_lang", language.abr],
                                               ["real_lang_name", L10n.textOf(language.name_ar)]]
                                            : [])

    background: Rectangle {
        color: "transparent"
    }

    LogWriter {
        id: log
    }
    ContentListModel {
        id: contentItems
    }

    function logString(message) {
        log.write(message)
    }

    function firstTime() {
        loading = true
        fetchData()
        logString("Data fetched setting to false")
        viewAr = showArabic
        loading = false
        searchBuildsAtOnce = true
    }

    // Requests page `pageNumber` and appends it, or with `reset` starts over
    // from page 1 and replaces the cards. A failed read leaves the cards as
    // they were and says so below them, in place of the "More" button.
    function fetchData(reset) {
        if (reset === true)
            pageNumber = 1
        logString("Trying to get contents content")
        contentItems.fetchPage(audience, language.id, pageNumber, searchText, reset === true)
        logString("Contents fetched")
    }

    function search(text) {
        searchText = text
        pageNumber = 1
        fetchData(true)
    }
    // With the keyboard on "More", the keyboard goes on to the first new
    // card rather than back to the top of the page.
    function more() {
        const firstNew = contentItems.count
        const fromKeyboard = grid.footerItem !== null && grid.footerItem.moreHasKeyboard
        pageNumber += 1
        fetchData()
        if (fromKeyboard && contentItems.count > firstNew)
            focusCard(firstNew, Qt.TabFocusReason)
    }

    // The keyboard's way through the page follows what the eye sees: the
    // back arrow, the banner and the controls, the cards in reading order
    // (each with its buttons), then "More". The grid builds its cards as they
    // come into view, in an order of its own, so the focus chain of the item
    // tree would skip or reorder them.
    function focusablesIn(item, into) {
        if (!item || !item.visible || !item.enabled)
            return into
        if (item.activeFocusOnTab)
            into.push(item)
        for (let i = 0; i < item.children.length; ++i)
            focusablesIn(item.children[i], into)
        return into
    }
    // The card at `index` with its card built, scrolled into view.
    function cardAt(index) {
        if (index < 0 || index >= contentItems.count)
            return null
        // The keyboard moves the view from here on.
        grid.scrolledByUser = true
        let cell = grid.itemAtIndex(index)
        if (!cell) {
            grid.positionViewAtIndex(index, GridView.Contain)
            cell = grid.itemAtIndex(index)
        }
        if (!cell)
            return null
        cell.buildNow()
        return cell.item
    }
    function focusCard(index, reason) {
        const card = cardAt(index)
        if (card)
            card.forceActiveFocus(reason)
        return card !== null
    }
    // Which card holds `item`, or -1.
    function cardIndexOf(item) {
        for (let node = item; node; node = node.parent) {
            if (node.parent === grid.contentItem && node.index !== undefined && node.content !== undefined)
                return node.index
        }
        return -1
    }
    function tabStops() {
        const stops = focusablesIn(backArrow, [])
        focusablesIn(grid.headerItem, stops)
        for (let i = 0; i < contentItems.count; ++i) {
            const cell = grid.itemAtIndex(i)
            if (cell && cell.item)
                focusablesIn(cell.item, stops)
        }
        focusablesIn(grid.footerItem, stops)
        return stops
    }
    function isWithin(item, ancestor) {
        for (let node = item; node; node = node.parent) {
            if (node === ancestor)
                return true
        }
        return false
    }
    // False when the keyboard is not on one of the page's own controls.
    function moveKeyboard(forward) {
        const current = Window.window ? Window.window.activeFocusItem : null
        // The card the keyboard goes to next is built first, so that Tab
        // never jumps past one that has not come into view yet.
        const card = cardIndexOf(current)
        if (card >= 0)
            cardAt(card + (forward ? 1 : -1))
        else if (forward && (isWithin(current, backArrow) || isWithin(current, grid.headerItem)))
            cardAt(0)
        else if (!forward && isWithin(current, grid.footerItem))
            cardAt(contentItems.count - 1)
        const stops = tabStops()
        const at = stops.indexOf(current)
        if (at < 0)
            return false
        const next = at + (forward ? 1 : -1)
        const reason = forward ? Qt.TabFocusReason : Qt.BacktabFocusReason
        if (next >= 0 && next < stops.length)
            stops[next].forceActiveFocus(reason)
        else
            (controlOutside(current, forward) || stops[forward ? 0 : stops.length - 1]).forceActiveFocus(reason)
        return true
    }
    // The window's next control outside the page in that direction (the
    // page's own come in the tree's order, which is not the eye's), or null
    // when the page holds every control of the window.
    function controlOutside(from, forward) {
        let item = from
        for (let step = 0; step < 1000; ++step) {
            item = item.nextItemInFocusChain(forward)
            if (!item || item === from)
                return null
            if (!isWithin(item, screen))
                return item
        }
        return null
    }
    // A focused control answers Tab itself before its parents hear of it,
    // so the page takes Tab as a shortcut while the keyboard is on it.
    readonly property bool keyboardOnPage: visible && Window.activeFocusItem !== null
                                           && isWithin(Window.activeFocusItem, screen)
    Shortcut {
        sequences: ["Tab"]
        enabled: screen.keyboardOnPage
        onActivated: screen.tabFrom(true)
    }
    Shortcut {
        sequences: ["Shift+Tab", "Shift+Backtab"]
        enabled: screen.keyboardOnPage
        onActivated: screen.tabFrom(false)
    }
    function tabFrom(forward) {
        if (moveKeyboard(forward))
            return
        const current = Window.activeFocusItem
        const next = current ? current.nextItemInFocusChain(forward) : null
        if (next)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    // The arrows move from card to card, as the cards lie on the page (right
    // goes back in a right-to-left page).
    function moveAmongCards(event) {
        const current = Window.window ? Window.window.activeFocusItem : null
        const index = cardIndexOf(current)
        if (index < 0)
            return
        const ahead = L10n.isRightToLeft ? -1 : 1
        const steps = {
            [Qt.Key_Left]: -ahead, [Qt.Key_Right]: ahead,
            [Qt.Key_Up]: -grid.columns, [Qt.Key_Down]: grid.columns
        }
        const step = steps[event.key]
        if (step === undefined)
            return
        event.accepted = true
        focusCard(Math.max(0, Math.min(contentItems.count - 1, index + step)), Qt.OtherFocusReason)
    }
    Keys.onPressed: event => moveAmongCards(event)
    function switchLayout() {
        gridType = gridType === GridType.Vertical ? GridType.Horizontal : GridType.Vertical
        SettingsController.setListingLayout(gridType)
    }

    Component.onCompleted: firstTime()

    LoadingScreen {
        anchors.fill: parent
        visible: screen.loading
    }

    FocusScroller {
        flickable: grid
    }

    // The top strip is the back arrow's own: the cards scroll below it, never
    // under the arrow.
    GridView {
        id: grid
        objectName: "listingGrid"
        anchors.fill: parent
        // The arrow takes 15 + 40 from the top.
        anchors.topMargin: screen.compact ? 60 : 70
        clip: true
        visible: !screen.loading
        focus: true
        activeFocusOnTab: false
        // No current card: a view gives its current item the keyboard focus
        // whenever that item changes (on every new search's results), which
        // took the focus away from the search box in the header after each
        // typed letter. Cards are reached with Tab, as every other control.
        // Set explicitly: only an assigned -1 stops the view picking the
        // first card by itself.
        currentIndex: -1
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 400
        ScrollBar.vertical: ScrollBar {}

        readonly property real sidePadding: 40
        // Cards with the picture above the text, or beside it.
        readonly property bool pictureAbove: screen.gridType === GridType.Horizontal
        readonly property int columns: Math.max(1, Math.floor((width - 2 * sidePadding) / cellWidth))
        readonly property real flowWidth: columns * cellWidth

        cellWidth: (pictureAbove ? 350 : 500) + 20
        cellHeight: (cardProbe.item ? cardProbe.item.implicitHeight : 0) + 20
        // The columns are centred on the page.
        leftMargin: (width - flowWidth) / 2
        rightMargin: leftMargin
        bottomMargin: 30

        model: contentItems

        // A cell holds its card with 10 around it; the cards of a layout all
        // have the same height (their titles keep two lines' room).
        delegate: Item {
            id: cell
            required property var content
            required property int index
            readonly property alias item: cardLoader.item
            width: grid.cellWidth
            height: grid.cellHeight

            // Cards are built a little at a time between frames, so opening,
            // paging and scrolling never hold a frame back; only a search
            // builds its first page at once, to show it in its first frame.
            // Decided once per cell: turning a loader synchronous would
            // finish its card on the spot.
            property bool buildAtOnce: false
            property bool decided: false
            // Finishes the card at once: the keyboard is on its way to it.
            function buildNow() {
                if (!decided) {
                    buildAtOnce = true
                    decided = true
                }
                cardLoader.asynchronous = false
            }
            Component.onCompleted: {
                buildAtOnce = screen.searchBuildsAtOnce && index < screen.firstPageSize
                decided = true
            }

            Loader {
                id: cardLoader
                asynchronous: !cell.buildAtOnce
                x: 10
                y: 10
                width: parent.width - 20
                height: parent.height - 20
                sourceComponent: !cell.decided ? null : grid.pictureAbove ? verticalCard : horizontalCard
            }

            Component {
                id: verticalCard
                ItemVerticalCard {
                    content: cell.content
                    showArabic: screen.arabicView
                }
            }
            Component {
                id: horizontalCard
                ItemHorizontalCard {
                    content: cell.content
                    showArabic: screen.arabicView
                }
            }
        }

        // The banner and the controls span the page, whatever the columns.
        // The banner grows as its code and picture arrive; until the user
        // scrolls, the view keeps its top in sight instead of the place it
        // had under a shorter banner.
        property bool scrolledByUser: false
        onMovementStarted: scrolledByUser = true

        header: Item {
            width: grid.flowWidth
            height: headerColumn.y + headerColumn.implicitHeight + (screen.compact ? 12 : 20)
            onHeightChanged: {
                if (!grid.scrolledByUser)
                    Qt.callLater(grid.positionViewAtBeginning)
            }

            Column {
                id: headerColumn
                x: -grid.leftMargin + grid.sidePadding
                width: grid.width - 2 * grid.sidePadding
                spacing: 16

                ListingBanner {
                    width: parent.width
                    title: screen.title
                    link: screen.shareLink
                    compact: screen.compact
                }

                // The layout switch at the end, the search box and the
                // Arabic switch: stacked, or in one row in a short window.
                GridLayout {
                    width: parent.width
                    columns: screen.compact ? 3 : 1
                    columnSpacing: 16
                    rowSpacing: 16

                    ToolButton {
                        id: layoutSwitch
                        Accessible.onPressAction: clicked()
                        objectName: "layoutSwitch"
                        Layout.row: 0
                        Layout.column: screen.compact ? 2 : 0
                        Layout.alignment: Qt.AlignRight | Qt.AlignTop
                        implicitWidth: 40
                        implicitHeight: 40
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: L10n.text("Switch layout", "تبديل طريقة العرض")
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: Accessible.name
                        HoverHandler {
                            cursorShape: Qt.PointingHandCursor
                        }
                        contentItem: IconGlyph {
                            objectName: "layoutGlyph"
                            // Two bars: upright side by side while the cards
                            // stand in rows, lying while they are listed.
                            glyph: "\uf7a4"
                            size: 25
                            rotation: screen.gridType === GridType.Horizontal ? 90 : 0
                            color: AppTheme.current.accent
                        }
                        background: Rectangle {
                            radius: 6
                            color: layoutSwitch.down ? Qt.rgba(0, 0, 0, 0.1) : "transparent"
                            border.width: layoutSwitch.visualFocus ? 2 : 0
                            border.color: AppTheme.current.accent
                        }
                        onClicked: screen.switchLayout()
                    }

                    SearchBox {
                        objectName: "listingSearch"
                        Layout.row: screen.compact ? 0 : 1
                        Layout.column: 0
                        Layout.fillWidth: screen.compact
                        Layout.preferredWidth: screen.compact ? -1 : Math.min(headerColumn.width, 700)
                        Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
                        placeholderText: L10n.text("Search", "ابحث")
                        text: screen.searchText
                        noResults: text.length > 0 && contentItems.count === 0 && !contentItems.readFailed
                        onTextChanged: {
                            if (text !== screen.searchText)
                                screen.search(text)
                        }
                    }

                    // Arabic in both UI languages: it speaks to readers of Arabic.
                    DefaultButton {
                        objectName: "arabicSwitch"
                        Layout.row: screen.compact ? 0 : 2
                        Layout.column: screen.compact ? 1 : 0
                        Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
                        visible: screen.offersArabicView
                        text: screen.arabicView
                              ? "عرض المحتوى باللغة الأصلية (" + (screen.language ? L10n.textOf(screen.language.name_ar) : "") + ")"
                              : "عرض المحتوى باللغة العربية"
                        Accessible.name: text
                        HoverHandler {
                            cursorShape: Qt.PointingHandCursor
                        }
                        onClicked: screen.viewAr = !screen.arabicView
                    }
                }
            }
        }

        footer: Item {
            readonly property bool moreHasKeyboard: moreButton.activeFocus
            width: grid.flowWidth
            height: readError.visible ? readError.implicitHeight + 40
                  : noContents.visible ? noContents.implicitHeight + 40
                  : moreButton.visible ? moreButton.implicitHeight + 40 : 0

            // A language whose download has stored nothing yet for this
            // audience (queued, or the first pages still on their way).
            Label {
                id: noContents
                objectName: "noContents"
                anchors.centerIn: parent
                width: Math.min(grid.width - 2 * grid.sidePadding, 600)
                visible: !screen.loading && contentItems.count === 0 && screen.searchText === ""
                         && !contentItems.readFailed
                text: L10n.text("No contents yet", "لا توجد محتويات بعد")
                font: AppTheme.current.typography.subtitle
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // Where the cards of the failed read would have come.
            ReadErrorNote {
                id: readError
                anchors.centerIn: parent
                width: Math.min(grid.width - 2 * grid.sidePadding, 600)
                visible: contentItems.readFailed
            }

            DefaultButton {
                id: moreButton
                objectName: "moreButton"
                anchors.centerIn: parent
                visible: !screen.lastPage && !contentItems.readFailed
                text: L10n.text("More", "المزيد")
                font: AppTheme.current.typography.bodyStrong
                Accessible.name: text
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                contentItem: Row {
                    spacing: 8
                    IconGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\uf067"
                        size: 18
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: moreButton.text
                        font: moreButton.font
                        color: "white"
                    }
                }
                onClicked: screen.more()
            }
        }
    }

    // A card of the current layout without content, measured for the height
    // of the grid's cells.
    Loader {
        id: cardProbe
        visible: false
        sourceComponent: grid.pictureAbove ? verticalProbe : horizontalProbe
        Component {
            id: verticalProbe
            ItemVerticalCard { width: 350 }
        }
        Component {
            id: horizontalProbe
            ItemHorizontalCard { width: 500 }
        }
    }

    BackArrow {
        id: backArrow
        objectName: "listingBackArrow"
    }

    // The wide box at the top: the title, the listing's share box and a
    // decorative picture, on a diagonal gradient from green to white.
    component ListingBanner: Item {
        id: banner
        property string title
        property string link
        property bool compact: false

        implicitHeight: bannerRow.implicitHeight + (compact ? 16 : 40)

        // The diagonal gradient, from the green at the top start corner,
        // where the title stands, to white at the bottom end corner: a
        // gradient across the box under a wash of white that thickens toward
        // the bottom. Two rounded rectangles, drawn without an offscreen
        // layer, so opening a listing costs the renderer nothing extra.
        Rectangle {
            anchors.fill: parent
            radius: 20
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: L10n.isRightToLeft ? "white" : "#0C9883" }
                GradientStop { position: 1; color: L10n.isRightToLeft ? "#0C9883" : "white" }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            gradient: Gradient {
                GradientStop { position: 0; color: "#000C9883" }
                GradientStop { position: 1; color: "#99FFFFFF" }
            }
        }

        Row {
            id: bannerRow
            anchors.centerIn: parent
            width: parent.width - 40
            readonly property real sideWidth: (width - shareBox.width) / 2

            Label {
                objectName: "listingTitle"
                width: bannerRow.sideWidth
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: banner.title
                color: "white"
                font: banner.compact ? AppTheme.current.typography.subtitle : AppTheme.current.typography.title
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ShareBox {
                id: shareBox
                objectName: "listingShareBox"
                anchors.verticalCenter: parent.verticalCenter
                link: banner.link
                codeSize: banner.compact ? 80 : 200
                sideBySide: banner.compact
            }
            Item {
                width: bannerRow.sideWidth
                height: picture.height
                anchors.verticalCenter: parent.verticalCenter
                Image {
                    id: picture
                    objectName: "bannerPicture"
                    anchors.centerIn: parent
                    source: "qrc:/assets/images/moon2-full.svg"
                    sourceSize.height: height
                    width: Math.min(implicitWidth, parent.width)
                    height: banner.compact ? 80 : 200
                    fillMode: Image.PreserveAspectFit
                    mirror: L10n.isRightToLeft
                    Accessible.ignored: true
                }
            }
        }
    }
}
