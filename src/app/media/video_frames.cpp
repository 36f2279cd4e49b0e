// SPDX-License-Identifier: GPL-3.0-or-later
#include "video_frames.h"

#include <mpv/render.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace vexalo {

namespace {

// mpv's converters take a fast path only when rows and the first pixel are
// 64-byte aligned; anything less makes them copy the whole frame once more.
constexpr std::size_t kAlignment = 64;
// One being drawn, one waiting for the scene graph, one being uploaded.
constexpr std::size_t kSpareBuffers = 3;

}  // namespace

// Frame-sized buffers, reused: at 30 frames a second a fresh allocation per
// frame would be a fresh mapping of several megabytes, page faults included.
// An image hands its buffer back here when its last copy goes, which may be
// on the scene graph's thread after the player is gone, hence the shared
// ownership.
class FrameBuffers : public std::enable_shared_from_this<FrameBuffers> {
 public:
  FrameBuffers() = default;
  FrameBuffers(const FrameBuffers&) = delete;
  FrameBuffers& operator=(const FrameBuffers&) = delete;
  ~FrameBuffers() {
    for (void* buffer : spare_) std::free(buffer);
  }

  QImage acquire(QSize size) {
    const std::size_t stride =
        (static_cast<std::size_t>(size.width()) * 4 + kAlignment - 1) / kAlignment * kAlignment;
    const std::size_t bytes = stride * static_cast<std::size_t>(size.height());
    void* buffer = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (bytes != bytes_) {
        for (void* spare : spare_) std::free(spare);
        spare_.clear();
        bytes_ = bytes;
      }
      if (!spare_.empty()) {
        buffer = spare_.back();
        spare_.pop_back();
      }
    }
    if (!buffer) buffer = std::aligned_alloc(kAlignment, bytes);
    if (!buffer) return {};
    auto* lease = new Lease{shared_from_this(), buffer, bytes};
    return QImage(static_cast<uchar*>(buffer), size.width(), size.height(),
                  static_cast<qsizetype>(stride), QImage::Format_RGB32, &FrameBuffers::giveBack,
                  lease);
  }

 private:
  struct Lease {
    std::shared_ptr<FrameBuffers> owner;
    void* buffer;
    std::size_t bytes;
  };

  static void giveBack(void* info) {
    auto* lease = static_cast<Lease*>(info);
    lease->owner->recycle(lease->buffer, lease->bytes);
    delete lease;
  }

  void recycle(void* buffer, std::size_t bytes) {
    {
      std::lock_guard lock(mutex_);
      if (bytes == bytes_ && spare_.size() < kSpareBuffers) {
        spare_.push_back(buffer);
        return;
      }
    }
    std::free(buffer);
  }

  std::mutex mutex_;
  std::size_t bytes_ = 0;
  std::vector<void*> spare_;
};

VideoFrames::VideoFrames(mpv_render_context* context, std::function<void()> frameReady)
    : context_(context),
      frameReady_(std::move(frameReady)),
      buffers_(std::make_shared<FrameBuffers>()),
      thread_([this] { run(); }) {}

VideoFrames::~VideoFrames() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void VideoFrames::requestUpdate() {
  {
    std::lock_guard lock(mutex_);
    updateDue_ = true;
  }
  wake_.notify_one();
}

void VideoFrames::setTargetSize(QSize pixels) {
  {
    std::lock_guard lock(mutex_);
    if (pixels == targetSize_) return;
    targetSize_ = pixels;
    redrawDue_ = true;
  }
  wake_.notify_one();
}

QImage VideoFrames::takeFrame(std::uint64_t* generation, bool evenIfSeen) {
  std::lock_guard lock(mutex_);
  if (!evenIfSeen && *generation == generation_) return {};
  *generation = generation_;
  return latest_;
}

void VideoFrames::clear() {
  std::lock_guard lock(mutex_);
  latest_ = QImage();
  ++generation_;
}

void VideoFrames::run() {
  for (;;) {
    bool update = false;
    bool redraw = false;
    QSize size;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || updateDue_ || redrawDue_; });
      if (stopping_) return;
      update = std::exchange(updateDue_, false);
      redraw = std::exchange(redrawDue_, false);
      size = targetSize_;
    }
    // Every update callback must be answered by an update call, even when
    // nothing is drawn, or mpv stops announcing frames.
    bool draw = redraw;
    if (update && (mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME)) draw = true;
    if (!draw || size.isEmpty()) continue;

    QImage image = buffers_->acquire(size);
    if (image.isNull()) continue;
    int surfaceSize[2] = {size.width(), size.height()};
    std::size_t stride = static_cast<std::size_t>(image.bytesPerLine());
    // Bytes B, G, R, unused: Format_RGB32 on little-endian machines.
    char format[] = "bgr0";
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, surfaceSize},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // Waits until the frame's display time, which paces the thread to the
    // video's frame rate.
    if (mpv_render_context_render(context_, params) < 0) continue;
    {
      std::lock_guard lock(mutex_);
      latest_ = std::move(image);
      ++generation_;
    }
    frameReady_();
  }
}

}  // namespace vexalo
