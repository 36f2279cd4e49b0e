// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace vexalo {

// Where the main window opens: the place it was left at, its size as it was
// when that fits the screen's available area and else cut to 90 % of it,
// moved only as far as it takes to lie wholly on the area; with nothing kept,
// the preferred size within 90 % of the area, centred.
QRect placeWindow(const QRect& available, const std::optional<QRect>& stored,
                  QSize preferred = QSize(1280, 800));

}  // namespace vexalo
