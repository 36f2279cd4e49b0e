// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr_code_item.h"

#include <QPainter>
#include <QQuickWindow>
#include <cmath>
#include <qrcodegen.hpp>

namespace vexalo {

// Turns a text into the modules of a QR code and paints them, either into an image of its own or
// as a Qt Quick item. Both ways of painting pass the modules to drawModules, which rounds their
// edges to whole units of the painter. The item encodes when its text changes and keeps the
// result, so a new margin or colour only repaints it. While it holds no modules, as after a text
// too long to encode, it paints nothing.
std::optional<QrModules> encodeQrCode(const QString& text) {
  using qrcodegen::QrCode;
  using qrcodegen::QrSegment;
  try {
    const QByteArray utf8 = text.toUtf8();
    // encodeText would raise the error correction level when the version
    // leaves room; the symbol stays at L so that it is as coarse as possible.
    const QrCode code = QrCode::encodeSegments(QrSegment::makeSegments(utf8.constData()),
                                               QrCode::Ecc::LOW, QrCode::MIN_VERSION,
                                               QrCode::MAX_VERSION, -1, /*boostEcl=*/false);
    QrModules modules;
    modules.size = code.getSize();
    modules.dark.resize(static_cast<std::size_t>(modules.size) * modules.size);
    for (int y = 0; y < modules.size; ++y)
      for (int x = 0; x < modules.size; ++x)
        modules.dark[static_cast<std::size_t>(y) * modules.size + x] = code.getModule(x, y);
    return modules;
  } catch (const qrcodegen::data_too_long&) {
    return std::nullopt;
  }
}

namespace {

// Dark runs of each row as rectangles whose edges sit on a grid computed once,
// so two neighbouring modules meet on the same pixel line.
void drawModules(QPainter& painter, const QrModules& modules, const QRectF& area,
                 const QColor& color) {
  const int count = modules.size;
  std::vector<qreal> edges(static_cast<std::size_t>(count) + 1);
  // Rounding each edge, not one module width, keeps the error from adding up: 21 modules over 100
  // pixels get edges 0, 5, 10, 14, 19 and so on up to exactly 100. The same edges serve rows and
  // columns, so the area must be square.
  for (int i = 0; i <= count; ++i) edges[i] = std::round(area.width() * i / count);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  for (int y = 0; y < count; ++y) {
    for (int x = 0; x < count;) {
      if (!modules.at(x, y)) {
        ++x;
        continue;
      }
      // The module at x is dark, so `end` moves at least one past it and the loop over x advances.
      int end = x;
      while (end < count && modules.at(end, y)) ++end;
      painter.drawRect(QRectF(area.left() + edges[x], area.top() + edges[y], edges[end] - edges[x],
                              edges[y + 1] - edges[y]));
      x = end;
    }
  }
  painter.restore();
}

}  // namespace

QImage renderQrCode(const QrModules& modules, int side, int margin, const QColor& color) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // A margin of half the side or more leaves no room, and the image stays fully transparent.
  const qreal inner = side - 2.0 * margin;
  if (inner > 0 && modules.size > 0)
    drawModules(painter, modules, QRectF(margin, margin, inner, inner), color);
  return image;
}

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(false);
  setFillColor(Qt::transparent);
}

void QrCodeItem::paint(QPainter* painter) {
  if (!modules_) return;
  const qreal side = std::min(width(), height());
  const qreal inner = side - 2 * margin_;
  if (inner <= 0) return;
  // Snap the symbol to whole device pixels so its modules stay crisp.
  const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  // An item of 301 by 200 with margin 10 has its symbol at 60.5; at a ratio of 1.25 that is 75.625
  // device pixels, rounded to 76, or 60.8 in item units.
  const qreal left = std::round(((width() - side) / 2 + margin_) * dpr) / dpr;
  const qreal top = std::round(((height() - side) / 2 + margin_) * dpr) / dpr;
  painter->save();
  // Undoes the window's scaling, so that one unit is one device pixel and the rounding in
  // drawModules falls on real pixels.
  painter->scale(1 / dpr, 1 / dpr);
  drawModules(*painter, *modules_, QRectF(left * dpr, top * dpr, inner * dpr, inner * dpr), color_);
  painter->restore();
}

void QrCodeItem::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // Encoded before the signal, because textChanged also announces moduleCount.
  modules_ = encodeQrCode(text_);
  emit textChanged();
  update();
}

void QrCodeItem::setMargin(qreal margin) {
  if (qFuzzyCompare(margin, margin_)) return;
  margin_ = margin;
  emit marginChanged();
  update();
}

void QrCodeItem::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  emit colorChanged();
  update();
}

}  // namespace vexalo
