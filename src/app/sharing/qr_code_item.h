// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace vexalo {

// The modules of a QR code for `text`, encoded as its UTF-8 bytes, at error
// correction level L in the smallest version that holds it: row-major, true
// for a dark module. Empty when the text is too long for any version.
struct QrModules {
  int size = 0;
  std::vector<bool> dark;
  bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};
std::optional<QrModules> encodeQrCode(const QString& text);

// Draws `modules` into a transparent square image of side `side` pixels with
// a quiet margin of `margin` pixels, in `color`. Neighbouring dark modules
// share their edges exactly, so no hairline gap shows between them.
QImage renderQrCode(const QrModules& modules, int side, int margin, const QColor& color);

// A QR code painted by the scene graph's painter: the link, the quiet margin
// and the colour are properties; the symbol is re-encoded only when the link
// changes.
class QrCodeItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  // Modules per side of the current symbol; 0 when the text cannot be encoded.
  Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)

 public:
  explicit QrCodeItem(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

  const QString& text() const { return text_; }
  void setText(const QString& text);
  qreal margin() const { return margin_; }
  void setMargin(qreal margin);
  const QColor& color() const { return color_; }
  void setColor(const QColor& color);
  int moduleCount() const { return modules_ ? modules_->size : 0; }

 signals:
  void textChanged();
  void marginChanged();
  void colorChanged();

 private:
  QString text_;
  qreal margin_ = 10;
  QColor color_ = QColor(0x0A, 0x82, 0x70);
  std::optional<QrModules> modules_;
};

}  // namespace vexalo
