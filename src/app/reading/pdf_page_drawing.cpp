// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf_page_drawing.h"

#include "background_priority.h"
#include "pdf_failure.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>

namespace vexalo {

namespace {

// The page items alive, by id, so that a picture drawn on the worker thread
// reaches its item only if the item still exists. Touched on the UI thread only.
QHash<quint64, PdfPageDrawing*>& liveDrawings() {
  static QHash<quint64, PdfPageDrawing*> drawings;
  return drawings;
}

// The one thread PDF pages are drawn on, of lower priority than the window's:
// a drawing is no reason for a frame to wait. Its own pool rather than the
// global one, so that the priority stays with this work.
QThreadPool& drawingThreads() {
  static QThreadPool* pool = [] {
    auto* threads = new QThreadPool(QCoreApplication::instance());
    threads->setMaxThreadCount(1);
    return threads;
  }();
  return *pool;
}

quint64 nextDrawingId() {
  static std::atomic<quint64> next{1};
  return next++;
}

// The QPdfDocument behind a QML PdfDocument (which extends it).
const QPdfDocument* documentBehind(QObject* quickDocument) {
  if (!quickDocument) return nullptr;
  if (auto* document = qobject_cast<QPdfDocument*>(quickDocument)) return document;
  return qobject_cast<QPdfDocument*>(qmlExtendedObject(quickDocument));
}

}  // namespace

// Draws pictures of one document's pages on the drawing thread, one at a
// time, from a document of its own (PDFium serialises all drawing anyway, and
// the view's document stays free for search and selection on the UI thread).
// Each item keeps two slots (the whole page, the sharp part in sight); a new
// request for a slot replaces the one waiting, and a picture whose request has
// been replaced by the time it is drawn is not delivered.
class PdfRenderQueue : public std::enable_shared_from_this<PdfRenderQueue> {
 public:
  struct Job {
    quint64 drawing = 0;
    int slot = 0;
    quint64 ticket = 0;
    int page = 0;
    QSize pixels;
    // For a part of the page: the page's whole size at that scale, and the
    // part, in pixels.
    QSize scaledPage;
    QRect part;
  };

  PdfRenderQueue(QString path, QString password)
      : path_(std::move(path)), password_(std::move(password)) {}

  quint64 submit(Job job) {
    std::lock_guard lock(mutex_);
    job.ticket = ++lastTicket_;
    latest_[key(job.drawing, job.slot)] = job.ticket;
    std::erase_if(pending_, [&](const Job& waiting) {
      return waiting.drawing == job.drawing && waiting.slot == job.slot;
    });
    pending_.push_back(job);
    if (!draining_ && !closed_) {
      draining_ = true;
      drawingThreads().start([self = shared_from_this()] {
        lowerCurrentThreadPriority();
        self->drain();
      });
    }
    return job.ticket;
  }

  // Slot -1: both.
  void cancel(quint64 drawing, int slot = -1) {
    std::lock_guard lock(mutex_);
    std::erase_if(pending_, [&](const Job& waiting) {
      return waiting.drawing == drawing && (slot < 0 || waiting.slot == slot);
    });
    for (int each : {0, 1}) {
      if (slot < 0 || slot == each) latest_.remove(key(drawing, each));
    }
  }

  // Nothing more is drawn: the view is gone.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    pending_.clear();
    latest_.clear();
  }

 private:
  static quint64 key(quint64 drawing, int slot) { return drawing * 2 + quint64(slot); }

  bool stillWanted(const Job& job) {
    std::lock_guard lock(mutex_);
    return !closed_ && latest_.value(key(job.drawing, job.slot)) == job.ticket;
  }

  void drain() {
    for (;;) {
      Job job;
      {
        std::lock_guard lock(mutex_);
        if (pending_.empty() || closed_) {
          draining_ = false;
          return;
        }
        job = pending_.front();
        pending_.pop_front();
      }
      if (!stillWanted(job)) continue;
      QString failure;
      QImage picture = draw(job, failure);
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [job, picture = std::move(picture), failure] {
            if (PdfPageDrawing* drawing = liveDrawings().value(job.drawing))
              drawing->takePicture(job.ticket, picture, failure);
          },
          Qt::QueuedConnection);
    }
  }

  QImage draw(const Job& job, QString& failure) {
    if (!document_) {
      document_ = std::make_unique<QPdfDocument>();
      document_->setPassword(password_);
      const QPdfDocument::Error error = document_->load(path_);
      if (error != QPdfDocument::Error::None) openFailure_ = describePdfError(error);
    }
    if (!openFailure_.isEmpty()) {
      failure = QStringLiteral("the document cannot be read: ") + openFailure_;
      return {};
    }
    if (job.page < 0 || job.page >= document_->pageCount()) {
      failure = QStringLiteral("the document has no page %1").arg(job.page + 1);
      return {};
    }
    QPdfDocumentRenderOptions options;
    if (!job.part.isEmpty()) {
      options.setScaledSize(job.scaledPage);
      options.setScaledClipRect(job.part);
    }
    QImage picture = document_->render(job.page, job.pixels, options);
    if (!picture.isNull() && !job.part.isEmpty()) {
      // PDFium leaves what the page does not paint transparent; a part
      // drawn over the blurred whole page must hide it.
      QImage opaque(picture.size(), QImage::Format_RGB32);
      opaque.fill(Qt::white);
      QPainter painter(&opaque);
      painter.drawImage(0, 0, picture);
      painter.end();
      picture = std::move(opaque);
    }
    if (picture.isNull())
      failure = QStringLiteral("page %1 could not be drawn at %2 x %3 pixels")
                    .arg(job.page + 1)
                    .arg(job.pixels.width())
                    .arg(job.pixels.height());
    return picture;
  }

  const QString path_;
  const QString password_;

  std::mutex mutex_;
  std::deque<Job> pending_;
  QHash<quint64, quint64> latest_;
  quint64 lastTicket_ = 0;
  bool draining_ = false;
  bool closed_ = false;

  // Only the one draining thread touches these.
  std::unique_ptr<QPdfDocument> document_;
  QString openFailure_;
};

// --- PdfRenderer -------------------------------------------------------------

PdfRenderer::PdfRenderer(QObject* parent) : QObject(parent) {}

PdfRenderer::~PdfRenderer() {
  if (queue_) queue_->close();
}

void PdfRenderer::setSource(const QUrl& source) {
  if (source == source_) return;
  source_ = source;
  emit sourceChanged();
  reopen();
}

void PdfRenderer::setPassword(const QString& password) {
  if (password == password_) return;
  password_ = password;
  emit passwordChanged();
  reopen();
}

QString PdfRenderer::failureOf(QObject* document) const {
  const QPdfDocument* behind = documentBehind(document);
  if (!behind) return QStringLiteral("no document");
  const QString failure = describePdfFailure(*behind);
  return failure.isEmpty() ? describePdfError(QPdfDocument::Error::None) : failure;
}

bool PdfRenderer::needsPassword(QObject* document) const {
  const QPdfDocument* behind = documentBehind(document);
  return behind && behind->error() == QPdfDocument::Error::IncorrectPassword;
}

void PdfRenderer::reopen() {
  if (queue_) queue_->close();
  queue_.reset();
  const QString path = source_.isLocalFile() ? source_.toLocalFile() : QString();
  if (!path.isEmpty()) queue_ = std::make_shared<PdfRenderQueue>(path, password_);
  emit queueChanged();
}

// --- PdfPageDrawing ----------------------------------------------------------

PdfPageDrawing::PdfPageDrawing(QQuickItem* parent) : QQuickItem(parent), id_(nextDrawingId()) {
  setFlag(ItemHasContents, true);
  liveDrawings().insert(id_, this);
}

PdfPageDrawing::~PdfPageDrawing() {
  liveDrawings().remove(id_);
  if (queue_) queue_->cancel(id_);
}

void PdfPageDrawing::setRenderer(PdfRenderer* renderer) {
  if (renderer == renderer_) return;
  if (renderer_) disconnect(renderer_, nullptr, this, nullptr);
  renderer_ = renderer;
  auto takeQueue = [this] {
    if (queue_) queue_->cancel(id_);
    queue_ = renderer_ ? renderer_->queue() : nullptr;
    forgetPictures();
    polish();
  };
  if (renderer_) connect(renderer_, &PdfRenderer::queueChanged, this, takeQueue);
  takeQueue();
  emit rendererChanged();
}

void PdfPageDrawing::setPage(int page) {
  if (page == page_) return;
  page_ = page;
  if (queue_) queue_->cancel(id_);
  forgetPictures();
  polish();
  emit pageChanged();
}

void PdfPageDrawing::setVisibleArea(const QRectF& area) {
  if (area == visibleArea_) return;
  visibleArea_ = area;
  polish();
  emit visibleAreaChanged();
}

void PdfPageDrawing::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() == oldGeometry.size()) return;
  // The whole page stretches to the new size until it is drawn again at it;
  // the sharp part belongs to the old scale.
  dropSharpPart();
  overview_.area = boundingRect();
  overview_.changed = overview_.changed || !overview_.pixels.isEmpty();
  update();
  polish();
}

void PdfPageDrawing::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  // A new window (or none) holds none of the textures made so far.
  if (change == ItemSceneChange) {
    forgetPictures();
    if (value.window) polish();
  }
}

void PdfPageDrawing::releaseResources() {
  forgetPictures();
}

qreal PdfPageDrawing::pixelRatio() const {
  return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

void PdfPageDrawing::forgetPictures() {
  dropSharpPart();
  overview_ = {};
  overview_.changed = true;
  overviewRequest_ = {};
  setStatus(page_ >= 0 && queue_ ? Loading : Null);
  updatePixelsHeld();
  update();
}

void PdfPageDrawing::dropSharpPart() {
  if (sharpRequest_.ticket && queue_) queue_->cancel(id_, 1);
  sharpRequest_ = {};
  const bool shown = !sharpPart_.area.isEmpty();
  sharpPart_ = {};
  sharpPart_.changed = true;
  if (shown) emit sharpPartShownChanged();
  updatePixelsHeld();
  update();
}

void PdfPageDrawing::setStatus(Status status) {
  if (status == status_) return;
  status_ = status;
  emit statusChanged();
}

void PdfPageDrawing::updatePixelsHeld() {
  // An empty (or unset, -1 x -1) picture holds nothing.
  const auto pixels = [](const QSize& size) {
    return size.isEmpty() ? 0 : qint64(size.width()) * size.height();
  };
  const qint64 held = pixels(overview_.pixels) + pixels(sharpPart_.pixels);
  if (held == pixelsHeld_) return;
  pixelsHeld_ = held;
  emit pixelsHeldChanged();
}

void PdfPageDrawing::updatePolish() {
  requestPictures();
}

void PdfPageDrawing::send(Request& request, const QRectF& area, const QSize& pixels,
                          bool wholePage) {
  PdfRenderQueue::Job job;
  job.drawing = id_;
  job.slot = wholePage ? 0 : 1;
  job.page = page_;
  job.pixels = pixels;
  if (!wholePage) {
    const qreal ratio = pixelRatio();
    job.scaledPage = QSize(qCeil(width() * ratio), qCeil(height() * ratio));
    job.part = QRect(QPoint(qRound(area.x() * ratio), qRound(area.y() * ratio)), pixels);
  }
  request.ticket = queue_->submit(job);
  request.area = area;
  request.pixels = pixels;
}

void PdfPageDrawing::requestPictures() {
  if (!queue_ || page_ < 0 || width() <= 0 || height() <= 0 || status_ == Error) return;
  const qreal ratio = pixelRatio();
  const QRectF bounds = boundingRect();
  const QSize full(qCeil(width() * ratio), qCeil(height() * ratio));
  const qint64 fullPixels = qint64(full.width()) * full.height();
  const int fullLongest = std::max(full.width(), full.height());

  if (fullPixels <= kWholePagePixels && fullLongest <= kLongestSide) {
    if (overview_.pixels != full && overviewRequest_.pixels != full)
      send(overviewRequest_, bounds, full, true);
    if (!sharpPart_.area.isEmpty() || sharpRequest_.ticket) dropSharpPart();
    return;
  }

  // Too large to draw whole: a lower-resolution picture of the whole page...
  const double factor = std::min(std::sqrt(double(kOverviewPixels) / double(fullPixels)),
                                 double(kLongestSide) / fullLongest);
  const QSize overview(std::max(1, int(full.width() * factor)),
                       std::max(1, int(full.height() * factor)));
  if (overview_.pixels != overview && overviewRequest_.pixels != overview)
    send(overviewRequest_, bounds, overview, true);

  // ... and the part in sight, sharp, with a margin around it so that a
  // little scrolling needs nothing new.
  const QRectF sight = visibleArea_.intersected(bounds);
  if (sight.isEmpty()) return;
  const auto covers = [&](const QRectF& area) { return !area.isEmpty() && area.contains(sight); };
  if (covers(sharpPart_.area) || (sharpRequest_.ticket && covers(sharpRequest_.area))) return;

  QRectF wanted = sight.adjusted(-sight.width() / 4, -sight.height() / 4, sight.width() / 4,
                                 sight.height() / 4);
  const auto tooLarge = [&](const QRectF& area) {
    const double w = area.width() * ratio, h = area.height() * ratio;
    return w * h > double(kSharpPartPixels) || w > kLongestSide || h > kLongestSide;
  };
  if (tooLarge(wanted)) wanted = sight;
  if (tooLarge(wanted)) {
    // A sight larger than any picture (a huge window): its middle.
    const double side = std::min<double>(kLongestSide, std::sqrt(double(kSharpPartPixels))) / ratio;
    const QPointF middle = sight.center();
    wanted = QRectF(middle.x() - side / 2, middle.y() - side / 2, side, side).intersected(sight);
  }
  wanted = wanted.intersected(bounds);
  // Whole pixels, so that the part lands exactly where it belongs.
  const QRect part(QPoint(int(std::floor(wanted.left() * ratio)), int(std::floor(wanted.top() * ratio))),
                   QPoint(int(std::ceil(wanted.right() * ratio)) - 1,
                          int(std::ceil(wanted.bottom() * ratio)) - 1));
  const QRect inPage = part.intersected(QRect(QPoint(0, 0), full));
  if (inPage.isEmpty()) return;
  const QRectF area(inPage.x() / ratio, inPage.y() / ratio, inPage.width() / ratio,
                    inPage.height() / ratio);
  send(sharpRequest_, area, inPage.size(), false);
}

void PdfPageDrawing::takePicture(quint64 ticket, const QImage& picture, const QString& failure) {
  const bool whole = ticket != 0 && ticket == overviewRequest_.ticket;
  const bool sharp = ticket != 0 && ticket == sharpRequest_.ticket;
  if (!whole && !sharp) return;  // replaced meanwhile
  Request& request = whole ? overviewRequest_ : sharpRequest_;
  Picture& target = whole ? overview_ : sharpPart_;
  if (picture.isNull()) {
    request = {};
    if (whole) {
      overview_ = {};
      overview_.changed = true;
      setStatus(Error);
      emit drawingFailed(failure);
    }
    // A sharp part that fails leaves the whole page in sight, and is asked
    // for again only once the sight moves.
    updatePixelsHeld();
    update();
    return;
  }
  const bool sharpBefore = !sharpPart_.area.isEmpty();
  target.area = request.area;
  target.pixels = request.pixels;
  target.image = picture;
  target.changed = true;
  request = {};
  if (whole) setStatus(Ready);
  if (!sharpBefore && !sharpPart_.area.isEmpty()) emit sharpPartShownChanged();
  updatePixelsHeld();
  update();
}

QSGNode* PdfPageDrawing::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  // Two slots, the whole page first and the sharp part over it; each holds a
  // texture node only while it has a picture.
  QSGNode* root = old;
  if (!root) {
    root = new QSGNode;
    root->appendChildNode(new QSGNode);
    root->appendChildNode(new QSGNode);
    overview_.changed = true;
    sharpPart_.changed = true;
  }
  const auto refresh = [&](Picture& picture, QSGNode* slot) {
    auto* node = static_cast<QSGSimpleTextureNode*>(slot->firstChild());
    if (picture.changed) {
      picture.changed = false;
      if (picture.pixels.isEmpty() && node) {
        slot->removeChildNode(node);
        delete node;  // and its texture
        node = nullptr;
      }
      if (!picture.image.isNull()) {
        QSGTexture* texture = window()->createTextureFromImage(picture.image);
        // The graphics card holds it now.
        picture.image = QImage();
        if (!node) {
          node = new QSGSimpleTextureNode;
          node->setOwnsTexture(true);
          node->setFiltering(QSGTexture::Linear);
          slot->appendChildNode(node);
        }
        // Deletes the texture it held.
        node->setTexture(texture);
      }
    }
    if (node) node->setRect(picture.area);
  };
  refresh(overview_, root->firstChild());
  refresh(sharpPart_, root->lastChild());
  return root;
}

}  // namespace vexalo
