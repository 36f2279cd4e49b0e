// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct mpv_render_context;

namespace vexalo {

class FrameBuffers;

// Draws mpv's video frames into images on a thread of its own, through the
// software render API, so that neither the UI thread nor the scene graph's
// frame ever waits for a frame to be scaled and converted. mpv tells it that a
// frame is due (requestUpdate, from mpv's own thread); it renders at the size
// the picture is shown at, keeps only the newest image, and calls `frameReady`
// (from its thread) so that the item can schedule a repaint.
//
// The images are QImage::Format_RGB32 (mpv's "bgr0" on a little-endian
// machine, whose fourth byte Qt ignores), the layout the scene graph uploads
// without converting; they live in buffers aligned as mpv's converters want
// them, reused once the scene graph has uploaded them.
class VideoFrames {
 public:
  VideoFrames(mpv_render_context* context, std::function<void()> frameReady);
  // Stops and joins the thread; the render context may be freed after this.
  ~VideoFrames();
  VideoFrames(const VideoFrames&) = delete;
  VideoFrames& operator=(const VideoFrames&) = delete;

  // mpv's update callback: a new frame (or a redraw) is due. Never calls mpv.
  void requestUpdate();
  // The size in device pixels the picture is shown at; a change redraws the
  // current frame at the new size.
  void setTargetSize(QSize pixels);
  // The newest image when it is newer than `*generation` (or always with
  // `evenIfSeen`), updating `*generation`; a null image otherwise.
  QImage takeFrame(std::uint64_t* generation, bool evenIfSeen);
  // Drops the current image, so that a stopped player shows no stale picture.
  void clear();

 private:
  void run();

  mpv_render_context* context_;
  std::function<void()> frameReady_;
  std::shared_ptr<FrameBuffers> buffers_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool updateDue_ = false;
  bool redrawDue_ = false;
  QSize targetSize_;
  QImage latest_;
  std::uint64_t generation_ = 0;

  std::thread thread_;
};

}  // namespace vexalo
