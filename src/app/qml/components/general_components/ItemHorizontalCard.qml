// SPDX-License-Identifier: GPL-3.0-or-later
import Vexalo

// A content card with its picture (80 by 120) beside the text; at most 500 wide.
ContentCard {
    vertical: false
}
