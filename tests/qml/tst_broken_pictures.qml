// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtTest
import Vexalo
import VexaloTest

// Stored pictures that are there but cannot be shown (empty, not a picture,
// cut short, too large for Qt to decode) give way to the default picture of
// the content's type on every view that shows a content's picture, as a
// missing one does, and log.txt names each of them once with the reason,
// however often its card is made again.
TestCase {
    id: testCase
    name: "BrokenPictures"
    when: windowShown
    visible: true
    width: 1280
    height: 900

    Component {
        id: rootComponent
        RootNavigator {
            anchors.fill: parent
        }
    }
    Component {
        id: stackComponent
        SectionNavigator {
            key: Navigators.homeNavigator
            anchors.fill: parent
            initialItem: Item { objectName: "sectionPage" }
        }
    }
    Component {
        id: horizontalComponent
        ItemHorizontalCard {}
    }
    Component {
        id: verticalComponent
        ItemVerticalCard {}
    }
    Component {
        id: resultComponent
        LibraryResultCard {}
    }
    Component {
        id: pageComponent
        ContentShowScreen {}
    }
    Component {
        id: listingComponent
        ListingScreen {}
    }

    BrowsingFixture {
        id: fixture
    }

    property StackView stack: null
    readonly property string folder: "storage/images/broken-pictures"
    readonly property string defaultPicture: "assets/images/default_books.png"

    function init() {
        SettingsController.updateLocale("en")
        SettingsController.setListingLayout(GridType.Horizontal)
        TestDatabase.reset(5)
        fixture.clearContents()
        createTemporaryObject(rootComponent, testCase)
        stack = createTemporaryObject(stackComponent, testCase)
        Navigators.currentNavigator = Navigators.homeNavigator
    }
    function cleanup() {
        Navigators.currentNavigator = null
    }

    // --- Picture bytes, made here ---

    function uint32(n) {
        return String.fromCharCode((n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255)
    }
    function crc32(bytes) {
        let crc = 0xFFFFFFFF
        for (let i = 0; i < bytes.length; ++i) {
            crc ^= bytes.charCodeAt(i)
            for (let k = 0; k < 8; ++k)
                crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1))
        }
        return (crc ^ 0xFFFFFFFF) >>> 0
    }
    function adler32(bytes) {
        let a = 1
        let b = 0
        for (let i = 0; i < bytes.length; ++i) {
            a = (a + bytes.charCodeAt(i)) % 65521
            b = (b + a) % 65521
        }
        return ((b << 16) | a) >>> 0
    }
    function pngChunk(type, data) {
        return uint32(data.length) + type + data + uint32(crc32(type + data))
    }
    // A PNG of width x height RGBA pixels whose image data holds `rows`
    // (each a filter byte and the row's pixels) as one stored zlib block, so
    // at most 65535 bytes. Given every row, it is a sound picture; the
    // 60000 x 60000 one carries only the start of its first row (at a
    // card's size Qt decodes a PNG row by row and runs out of data; at full
    // size it refuses the picture from its header).
    function png(width, height, rows) {
        const stored = "\x01" + String.fromCharCode(rows.length & 255, rows.length >>> 8)
            + String.fromCharCode(~rows.length & 255, (~rows.length >>> 8) & 255) + rows
        return "\x89PNG\r\n\x1a\n"
            + pngChunk("IHDR", uint32(width) + uint32(height) + "\x08\x06\x00\x00\x00")
            + pngChunk("IDAT", "\x78\x01" + stored + uint32(adler32(rows)))
            + pngChunk("IEND", "")
    }
    function redRows(width, height) {
        let row = "\x00"
        for (let x = 0; x < width; ++x)
            row += "\xff\x00\x00\xff"
        return row.repeat(height)
    }
    // A picture Qt wrote, cut `offset` bytes after the first `marker`: a
    // PNG within its image data, a JPEG before its scan.
    function cutPicture(extension, marker, offset) {
        const whole = folder + "/whole." + extension
        verify(TestFiles.writeImage(whole, 300, 400))
        const bytes = TestFiles.readBytes(whole)
        const at = bytes.indexOf(marker)
        verify(at > 0, "a marker in the written " + extension)
        verify(at + offset < bytes.length - 16, "the cut leaves data out")
        return bytes.substring(0, at + offset)
    }
    // A JPEG that Qt wrote, its frame header made to claim 60000 x 60000
    // pixels: more than Qt decodes into memory even at a card's size.
    function hugeJpeg() {
        const small = folder + "/small.jpg"
        verify(TestFiles.writeImage(small, 16, 16))
        const bytes = TestFiles.readBytes(small)
        // The frame header: marker, length (2), precision (1), height (2),
        // width (2).
        const frame = bytes.indexOf("\xff\xc0")
        verify(frame > 0, "a baseline frame header")
        const side = String.fromCharCode(60000 >>> 8, 60000 & 255)
        return bytes.substring(0, frame + 5) + side + side + bytes.substring(frame + 9)
    }
    function bytesOf(kind) {
        switch (kind) {
        case "empty":
            return ""
        case "html":
            return "<html><body>Not Found</body></html>\n"
        case "png cut":
            return cutPicture("png", "IDAT", 16)
        case "jpeg cut":
            return cutPicture("jpg", "\xff\xda", 0)
        case "huge png":
            return png(60000, 60000, redRows(4000, 1))
        case "huge jpeg":
            return hugeJpeg()
        case "sound png":
            return png(4, 3, redRows(4, 3))
        }
        fail("no bytes for " + kind)
    }

    // --- The views that show a content's picture ---

    function content(stored) {
        const id = fixture.addContents(3, true, 1, "Picture", "books")[0]
        TestDatabase.execute("UPDATE contents SET image = ? WHERE id = ?", [stored, id])
        return { id: id, content_source_id: 555, content_type: "books", locale: "fr", language_abr: "fr",
                 name: "Le titre", name_ar: "العنوان", description: "Court", description_ar: "وصف",
                 full_description: "Long", image: stored }
    }
    // Makes the view of `row` and returns it.
    function show(view, row) {
        if (view === "content page") {
            stack.push(pageComponent, { content: row })
            tryCompare(stack, "busy", false)
            return stack.currentItem
        }
        const component = view === "horizontal card" ? horizontalComponent
                        : view === "vertical card" ? verticalComponent : resultComponent
        return createTemporaryObject(component, testCase, { content: row })
    }
    function close(view, item) {
        if (view === "content page") {
            stack.pop(StackView.Immediate)
            compare(stack.depth, 1)
        } else {
            item.destroy()
        }
        wait(0)
    }
    function imageOf(item) {
        const image = findChild(item, "cardImage") || findChild(item, "resultImage")
                      || findChild(item, "contentImage")
        verify(image, "the view has its picture")
        return image
    }

    // The messages of log.txt that name `stored`, without their timestamps.
    function pictureLines(stored) {
        return TestFiles.readBytes("log.txt").split("\n")
            .map(line => line.substring(line.indexOf(" - ") + 3))
            .filter(message => message.indexOf(stored + ":") >= 0)
    }

    function test_a_picture_that_cannot_be_shown_gives_way_to_the_default_and_is_logged_once_data() {
        const files = [
            { tag: "empty file", kind: "empty", ext: "png", reason: "File is empty" },
            { tag: "not a picture", kind: "html", ext: "png", reason: "Unsupported image format" },
            { tag: "PNG cut short", kind: "png cut", ext: "png",
              reason: "Unable to read image data (png, 300x400 pixels)" },
            { tag: "JPEG cut short", kind: "jpeg cut", ext: "jpg",
              reason: "Unable to read image data (jpeg)" },
            { tag: "PNG of 60000x60000 pixels", kind: "huge png", ext: "png",
              reason: "Unable to read image data (png, 60000x60000 pixels,"
                      + " over the 128 MB allocation limit at full size)" },
            { tag: "JPEG of 60000x60000 pixels", kind: "huge jpeg", ext: "jpg",
              reason: "Unable to read image data (jpeg, 60000x60000 pixels,"
                      + " over the 128 MB allocation limit at full size)" },
            // What the others are measured against: a missing picture takes
            // the default without a line, a sound one shows itself.
            { tag: "missing", kind: null, ext: "png", reason: null },
            { tag: "sound picture", kind: "sound png", ext: "png", reason: null, stored: true },
        ]
        const views = [
            { view: "horizontal card", dimension: "height", size: 200 },
            { view: "vertical card", dimension: "height", size: 200 },
            { view: "library result", dimension: "height", size: 64 },
            { view: "content page", dimension: "width", size: 400 },
        ]
        const rows = []
        for (const view of views) {
            for (const file of files) {
                const row = Object.assign({}, file, view)
                row.tag = view.view + ", " + file.tag
                rows.push(row)
            }
        }
        return rows
    }
    function test_a_picture_that_cannot_be_shown_gives_way_to_the_default_and_is_logged_once(data) {
        const relative = folder + "/" + data.tag.replace(/[^A-Za-z0-9]+/g, "-") + "." + data.ext
        const stored = "/" + relative
        TestFiles.remove(relative)
        if (data.kind !== null)
            verify(TestFiles.writeBytes(relative, bytesOf(data.kind)))
        const row = content(stored)
        const expected = data.reason === null ? []
                       : ["Picture could not be shown: " + stored + ": " + data.reason]

        // Shown, made again (a card scrolled away and back, a page left and
        // opened again), and shown once more: the same picture each time and
        // still one line.
        for (let round = 0; round < 2; ++round) {
            const item = show(data.view, row)
            const image = imageOf(item)
            tryCompare(image, "status", Image.Ready, 5000)
            if (data.stored)
                verify(String(image.source).endsWith(relative), String(image.source))
            else
                verify(String(image.source).endsWith(defaultPicture), String(image.source))
            // The picture takes its place: no empty space where it should be.
            compare(image[data.dimension], data.size)
            verify(image.width > 0 && image.height > 0)
            compare(pictureLines(stored), expected)
            close(data.view, item)
        }
    }

    // Turns the mouse wheel over the listing until `reached` (a wheel
    // turn moves the view by a flick that takes a moment to settle).
    function scrollUntil(grid, reached, delta, what) {
        for (let i = 0; i < 200 && !reached(); ++i) {
            mouseWheel(grid, grid.width / 2, grid.height / 2, 0, delta)
            wait(30)
        }
        tryVerify(reached, 3000, what + " (at " + grid.contentY + " of " + grid.contentHeight + ")")
    }
    function inView(grid, item) {
        const top = item.mapToItem(grid, 0, 0).y
        return item.visible && top >= 0 && top + item.height <= grid.height
    }

    // A listing's cards are made and destroyed as it scrolls: one scrolled
    // far away and back shows the default picture again without a second
    // line.
    function test_a_listing_scrolled_away_and_back_logs_the_picture_once() {
        const relative = folder + "/listed-first.png"
        const stored = "/" + relative
        verify(TestFiles.writeBytes(relative, bytesOf("html")))
        const ids = fixture.addContents(3, true, 27, "Book", "books")
        TestDatabase.execute("UPDATE contents SET image = ? WHERE id = ?", [stored, ids[0]])

        stack.push(listingComponent, { title: "Learn your religion", sharePage: "muslims",
                                       language: { id: 3, abr: "fr", name_ar: "الفرنسية" },
                                       audience: ContentTypes.Muslim })
        tryCompare(stack, "busy", false)
        const listing = stack.currentItem
        const grid = findChild(listing, "listingGrid")
        const firstCard = () => {
            const cells = grid.contentItem.children
            for (let i = 0; i < cells.length; ++i) {
                if (cells[i].index === 0 && cells[i].item)
                    return cells[i].item
            }
            return null
        }
        tryVerify(() => firstCard() !== null, 5000, "the first card is built")
        tryVerify(() => String(imageOf(firstCard()).source).endsWith(defaultPicture)
                        && imageOf(firstCard()).status === Image.Ready, 5000, "the first card shows the default")
        // Down to "More" below the first page, on until the first cards go,
        // and back up until they come again.
        const more = findChild(listing, "moreButton")
        scrollUntil(grid, () => inView(grid, more), -360, "More scrolled into view")
        mouseClick(more)
        tryCompare(listing.items, "count", 27)
        scrollUntil(grid, () => firstCard() === null, -360, "the first card was destroyed")
        scrollUntil(grid, () => firstCard() !== null, 360, "the first card is built again")
        const image = imageOf(firstCard())
        tryCompare(image, "status", Image.Ready, 5000)
        verify(String(image.source).endsWith(defaultPicture), String(image.source))
        compare(image.height, 200)
        compare(pictureLines(stored), ["Picture could not be shown: " + stored + ": Unsupported image format"])
    }
}
