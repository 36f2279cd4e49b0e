// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// The keys of desktop PDF readers on the PDF page: paging, Home and End,
// search, zoom, selecting the page's text and copying it; only while the page
// is the one shown.
Item {
    id: shortcuts

    // The PdfViewerPage.
    required property Item page
    required property PdfToolbar toolbar
    // Home, End and Ctrl+A are a text field's own while it has the keyboard.
    readonly property bool typing: toolbar.pageField.activeFocus || toolbar.searchField.activeFocus

    Shortcut {
        sequences: [StandardKey.MoveToNextPage]
        enabled: page.visible && page.loaded
        onActivated: page.nextPage()
    }
    Shortcut {
        sequences: [StandardKey.MoveToPreviousPage]
        enabled: page.visible && page.loaded
        onActivated: page.previousPage()
    }
    Shortcut {
        sequences: [StandardKey.MoveToStartOfDocument]
        enabled: page.visible && page.loaded && !typing
        onActivated: page.goToPage(1)
    }
    Shortcut {
        sequences: [StandardKey.MoveToEndOfDocument]
        enabled: page.visible && page.loaded && !typing
        onActivated: page.goToPage(page.pageCount)
    }
    // Home and End too, as in desktop readers, except where a text field
    // moves its cursor with them.
    Shortcut {
        sequence: "Home"
        enabled: page.visible && page.loaded && !typing
        onActivated: page.goToPage(1)
    }
    Shortcut {
        sequence: "End"
        enabled: page.visible && page.loaded && !typing
        onActivated: page.goToPage(page.pageCount)
    }
    Shortcut {
        sequences: [StandardKey.Find]
        enabled: page.visible && page.loaded
        onActivated: {
            toolbar.searchField.forceActiveFocus()
            toolbar.searchField.selectAll()
        }
    }
    Shortcut {
        sequences: [StandardKey.FindNext]
        enabled: page.visible && page.hitCount > 0
        onActivated: page.nextHit()
    }
    Shortcut {
        sequences: [StandardKey.FindPrevious]
        enabled: page.visible && page.hitCount > 0
        onActivated: page.previousHit()
    }
    Shortcut {
        // Ctrl+= too: on most keyboards "+" needs Shift.
        sequences: [StandardKey.ZoomIn, "Ctrl+="]
        enabled: page.visible && page.loaded
        onActivated: page.zoomIn()
    }
    Shortcut {
        sequences: [StandardKey.ZoomOut]
        enabled: page.visible && page.loaded
        onActivated: page.zoomOut()
    }
    Shortcut {
        sequence: "Ctrl+0"
        enabled: page.visible && page.loaded
        onActivated: page.fitWidth()
    }
    Shortcut {
        // The text of the page shown, ready to copy.
        sequences: [StandardKey.SelectAll]
        enabled: page.visible && page.loaded && !typing
        onActivated: page.selectPage()
    }
    Shortcut {
        // A text field with a selection copies its own text first.
        sequences: [StandardKey.Copy]
        enabled: page.visible && page.selectedText.length > 0
        onActivated: page.copySelection()
    }
}
