// SPDX-License-Identifier: GPL-3.0-or-later
import Vexalo

// A content card with its picture (200 high) above the text; at most 350 wide.
ContentCard {
    vertical: true
}
