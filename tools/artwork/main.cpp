// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the application's raster artwork at build time, so that only its
// sources are kept in the tree:
//   vexalo-artwork logo <in.svg> <out.png> <height> [font.ttf ...]
//   vexalo-artwork picture <in.svg> <out.png|out.jpg> <height>
//   vexalo-artwork dots <out-dir> <height> <frames>
// "picture" draws an opaque illustration; the output's suffix picks the format.
// "dots" writes the frames dots-00.png ... of the loading animation, which
// ImageMagick then joins into a GIF.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr QRgb kAccent = 0xFF0A8270;

int fail(const char* message) {
  std::fprintf(stderr, "vexalo-artwork: %s\n", message);
  return 1;
}

// The SVG drawn at `height` pixels, its width following the view box; a null
// image when the file cannot be read.
QImage renderSvg(const QString& svgPath, int height, QImage::Format format, const QColor& fill) {
  QSvgRenderer svg(svgPath);
  if (!svg.isValid() || height <= 0) return {};
  const QSizeF size = svg.viewBoxF().size();
  const int width = static_cast<int>(std::ceil(size.width() * height / size.height()));
  QImage image(width, height, format);
  image.fill(fill);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  svg.render(&painter, QRectF(0, 0, width, height));
  painter.end();
  return image;
}

int drawLogo(const QString& svgPath, const QString& pngPath, int height, const QStringList& fonts) {
  // The word mark is SVG text: draw it with the given font files rather than
  // whatever the build machine's font configuration would pick.
  for (const QString& font : fonts) {
    if (QFontDatabase::addApplicationFont(font) < 0) return fail("cannot load a font file");
  }
  const QImage image =
      renderSvg(svgPath, height, QImage::Format_ARGB32_Premultiplied, Qt::transparent);
  if (image.isNull()) return fail("cannot read the SVG logo");
  return image.save(pngPath) ? 0 : fail("cannot write the PNG logo");
}

// Page backgrounds are opaque (a JPEG cannot hold transparency anyway), so
// whatever the drawing leaves uncovered stays white rather than turning black.
int drawPicture(const QString& svgPath, const QString& outPath, int height) {
  const QImage image = renderSvg(svgPath, height, QImage::Format_RGB32, Qt::white);
  if (image.isNull()) return fail("cannot read the SVG picture");
  // The pictures are shown faded behind text, where JPEG artefacts at this
  // quality cannot be seen; PNG ignores the setting.
  constexpr int kJpegQuality = 88;
  return image.save(outPath, nullptr, kJpegQuality) ? 0 : fail("cannot write the picture");
}

// Three dots that swell one after the other, on the white of the splash view
// (a GIF has no partial transparency, so the frames are opaque).
int drawDots(const QString& directory, int height, int frames) {
  constexpr int kDots = 3;
  const double pitch = height * 1.5;
  const int width = static_cast<int>(std::lround(pitch * (kDots - 1) + height));
  const QColor accent = QColor::fromRgba(kAccent);
  if (!QDir().mkpath(directory)) return fail("cannot create the frame folder");
  for (int frame = 0; frame < frames; ++frame) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int dot = 0; dot < kDots; ++dot) {
      // Each dot pulses once per cycle, a third of a cycle after the one
      // before it.
      const double phase = 2 * std::numbers::pi * (double(frame) / frames - double(dot) / kDots);
      const double swell = std::max(0.0, std::sin(phase));
      const double radius = height * (0.28 + 0.22 * swell);
      QColor color = accent;
      color.setAlphaF(0.35 + 0.65 * swell);
      painter.setBrush(color);
      painter.drawEllipse(QPointF(height / 2.0 + dot * pitch, height / 2.0), radius, radius);
    }
    painter.end();
    const QString name = QStringLiteral("dots-%1.png").arg(frame, 2, 10, QLatin1Char('0'));
    if (!image.save(QDir(directory).filePath(name))) return fail("cannot write a frame");
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A build step has no display; text rendering still needs the GUI module.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() >= 4 && args[0] == "logo") {
    return drawLogo(args[1], args[2], args[3].toInt(), args.mid(4));
  }
  if (args.size() == 4 && args[0] == "picture") {
    return drawPicture(args[1], args[2], args[3].toInt());
  }
  if (args.size() == 4 && args[0] == "dots") {
    return drawDots(args[1], args[2].toInt(), args[3].toInt());
  }
  return fail(
      "usage: logo <in.svg> <out.png> <height> [fonts...] | picture <in.svg> <out> <height> | "
      "dots <dir> <height> <frames>");
}
