// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Keeps the control that has the keyboard focus in view: when Tab moves the
// focus to a control inside `flickable` that lies outside the visible part,
// the flickable scrolls just enough to show it.
//   FocusScroller { flickable: pageFlickable }   (a ListView or GridView too)
Connections {
    id: scroller

    property Flickable flickable
    readonly property real margin: 20

    target: flickable ? flickable.Window.window : null
    ignoreUnknownSignals: true

    function onActiveFocusItemChanged() {
        if (flickable && target)
            reveal(target.activeFocusItem)
    }

    function reveal(item) {
        if (!item || !flickable.visible)
            return
        const content = flickable.contentItem
        let ancestor = item.parent
        while (ancestor && ancestor !== content)
            ancestor = ancestor.parent
        if (!ancestor)
            return
        const top = item.mapToItem(content, 0, 0).y
        const bottom = top + item.height
        // A view with a header starts above 0 (originY).
        const minY = flickable.originY - flickable.topMargin
        const maxY = Math.max(minY, flickable.originY + flickable.contentHeight
                                    + flickable.bottomMargin - flickable.height)
        // One taller than the view shows its beginning, where reading starts.
        if (top - margin < flickable.contentY || bottom - top + 2 * margin > flickable.height)
            flickable.contentY = Math.min(maxY, Math.max(minY, top - margin))
        else if (bottom + margin > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(maxY, bottom + margin - flickable.height)
    }
}
