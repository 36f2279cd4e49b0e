// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <memory>

namespace vexalo {

class PdfRenderQueue;

// The drawing side of a PDF view: its own copy of the document, opened on a
// worker thread, where page pictures are drawn one at a time. A page item asks
// for a picture and gets only the newest one it asked for: a request that is
// replaced (zoom changed, page scrolled away) before it starts is dropped, and
// the picture of one that was already drawing is thrown away.
//   PdfRenderer { source: document.source; password: document.password }
class PdfRenderer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

 public:
  explicit PdfRenderer(QObject* parent = nullptr);
  ~PdfRenderer() override;

  QUrl source() const { return source_; }
  void setSource(const QUrl& source);
  QString password() const { return password_; }
  void setPassword(const QString& password);

  // Null until a source is set.
  std::shared_ptr<PdfRenderQueue> queue() const { return queue_; }

  // Why a view's document (a QML PdfDocument) did not open, in words for
  // the log ("invalid file format", "incorrect password", ...).
  Q_INVOKABLE QString failureOf(QObject* document) const;
  // Whether it did not open for want of the right password.
  Q_INVOKABLE bool needsPassword(QObject* document) const;

 signals:
  void sourceChanged();
  void passwordChanged();
  // The document to draw from changed: pictures drawn so far are stale.
  void queueChanged();

 private:
  void reopen();

  QUrl source_;
  QString password_;
  std::shared_ptr<PdfRenderQueue> queue_;
};

// One page of a PDF view, drawn as pictures that never exceed a pixel budget
// whatever the page's size and the zoom: the whole page at the item's size
// when that fits the budget; otherwise the whole page at a lower resolution,
// with the part in sight (`visibleArea`, in item coordinates) drawn sharp at
// full resolution over it. A large-format page (a map, a poster) at a high
// zoom thus costs the memory of a screenful, not of the page.
//   PdfPageDrawing { renderer: r; page: 3; width: ...; height: ...; visibleArea: ... }
// The item's size is the page's size on screen; `status` takes the values of
// Image.status (Null, Ready, Loading, Error).
class PdfPageDrawing : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(PdfRenderer* renderer READ renderer WRITE setRenderer NOTIFY rendererChanged)
  Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
  Q_PROPERTY(QRectF visibleArea READ visibleArea WRITE setVisibleArea NOTIFY visibleAreaChanged)
  Q_PROPERTY(Status status READ status NOTIFY statusChanged)
  // Whether a sharp picture of the part in sight is drawn over the whole page.
  Q_PROPERTY(bool sharpPartShown READ sharpPartShown NOTIFY sharpPartShownChanged)
  // The pixels of the pictures this page holds, to watch the budget.
  Q_PROPERTY(qint64 pixelsHeld READ pixelsHeld NOTIFY pixelsHeldChanged)

 public:
  // Image.status's values, so that QML reads them the same way.
  enum Status { Null = 0, Ready = 1, Loading = 2, Error = 3 };
  Q_ENUM(Status)

  // A picture of the whole page at the item's size up to this many pixels
  // (8 MB: a book's page at twice the usual zoom); beyond it the whole page
  // is drawn at a lower resolution...
  static constexpr qint64 kWholePagePixels = 2 * 1024 * 1024;
  // ... of this many pixels (4 MB) ...
  static constexpr qint64 kOverviewPixels = 1024 * 1024;
  // ... and the part in sight sharp, up to this many pixels (32 MB, for a
  // very large window).
  static constexpr qint64 kSharpPartPixels = 8 * 1024 * 1024;
  // No picture side beyond this: the largest texture many graphics drivers
  // take.
  static constexpr int kLongestSide = 8192;

  explicit PdfPageDrawing(QQuickItem* parent = nullptr);
  ~PdfPageDrawing() override;

  PdfRenderer* renderer() const { return renderer_; }
  void setRenderer(PdfRenderer* renderer);
  int page() const { return page_; }
  void setPage(int page);
  QRectF visibleArea() const { return visibleArea_; }
  void setVisibleArea(const QRectF& area);
  Status status() const { return status_; }
  bool sharpPartShown() const { return !sharpPart_.area.isEmpty(); }
  qint64 pixelsHeld() const { return pixelsHeld_; }

  // Called on the UI thread with a picture this item asked for.
  void takePicture(quint64 ticket, const QImage& picture, const QString& failure);

 signals:
  void rendererChanged();
  void pageChanged();
  void visibleAreaChanged();
  void statusChanged();
  void sharpPartShownChanged();
  void pixelsHeldChanged();
  // A page that could not be drawn, with the reason (once per failure).
  void drawingFailed(const QString& reason);

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
  void releaseResources() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  // One picture: what it shows (in item coordinates), at which pixel size,
  // and the image until it has gone to the graphics card.
  struct Picture {
    QRectF area;
    QSize pixels;
    QImage image;
    bool changed = false;
  };
  // A request sent to the render queue and not answered yet.
  struct Request {
    quint64 ticket = 0;
    QRectF area;
    QSize pixels;
  };

  qreal pixelRatio() const;
  void forgetPictures();
  // The sharp part, shown or asked for, is let go; the whole page stays.
  void dropSharpPart();
  void setStatus(Status status);
  void updatePixelsHeld();
  // What the page needs now; sends the requests that are missing.
  void requestPictures();
  void send(Request& request, const QRectF& area, const QSize& pixels, bool wholePage);

  QPointer<PdfRenderer> renderer_;
  std::shared_ptr<PdfRenderQueue> queue_;
  int page_ = -1;
  QRectF visibleArea_;
  Status status_ = Null;
  qint64 pixelsHeld_ = 0;
  quint64 id_;
  Picture overview_;
  Picture sharpPart_;
  Request overviewRequest_;
  Request sharpRequest_;
};

}  // namespace vexalo
