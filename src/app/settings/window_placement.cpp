// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_placement.h"

#include <algorithm>

namespace vexalo {

QRect placeWindow(const QRect& available, const std::optional<QRect>& stored, QSize preferred) {
  const QSize largest(available.width() * 9 / 10, available.height() * 9 / 10);
  if (stored && stored->isValid()) {
    // A size that fits the area is the user's own choice, even one that
    // fills it (a desktop without panels or window manager); a larger one,
    // left on a bigger screen, comes back at 90 %. Either way a window moved
    // to a screen that is gone comes back whole on this one.
    const bool fits = stored->width() <= available.width() && stored->height() <= available.height();
    const QSize size = fits ? stored->size() : stored->size().boundedTo(largest);
    const int x = std::clamp(stored->x(), available.left(), available.right() + 1 - size.width());
    const int y = std::clamp(stored->y(), available.top(), available.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
  }
  const QSize size = preferred.boundedTo(largest);
  QRect placed(QPoint(0, 0), size);
  placed.moveCenter(available.center());
  return placed;
}

}  // namespace vexalo
