#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace vexalo {

// Where the main window opens: the place it was left at when that still fits
// the screen's available area, else the preferred size, both kept within 90 %
// of that area and fully on it, a new window centred.
QRect placeWindow(const QRect& available, const std::optional<QRect>& stored,
                  QSize preferred = QSize(1280, 800));

}  // namespace vexalo
