// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/screen_awake.h"

struct mpv_handle;
struct mpv_render_context;

namespace vexalo {

class VideoFrames;

// One media player: an mpv core with its software render context, drawn as a
// Qt Quick item. The picture is fitted inside the item without cropping,
// black around it; a file without video shows nothing (the page's black box).
//
// Every state change of the core reaches QML as a property change, delivered
// on the UI thread: mpv's callbacks only post calls. Commands and property
// writes are asynchronous, so the UI thread never waits for the core. While a
// file plays (loaded, not paused, not at its end) the screen is kept awake.
// Destroying the item stops playback and releases the core.
//
// Tests and benchmarks set a few mpv options (the audio output, volume,
// decoder threads) through the environment variable VEXALO_MPV_OPTIONS, as
// comma-separated name=value pairs (e.g. "ao=null"); others are ignored.
// mpv parses numbers in the C locale: the program sets LC_NUMERIC to "C".
class MpvPlayer : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The local file last opened; empty when none.
  Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
  // A file is open and ready (its duration and tracks are known).
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
  // Playback runs: loaded, not paused and not at the end.
  Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
  Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
  // Playback reached the end of the file; the last frame stays shown.
  Q_PROPERTY(bool ended READ ended NOTIFY endedChanged)
  // In seconds.
  Q_PROPERTY(double position READ position NOTIFY positionChanged)
  Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
  // The file has a picture to show (an MP3 has none).
  Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY hasVideoChanged)
  // 0 to 100.
  Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
  Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
  // Playback rate, 1 being normal.
  Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
  // Why the last file could not be played; empty otherwise.
  Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)
  // Frames dropped because they were late for display, and frames the
  // decoder skipped to catch up: how well playback keeps up.
  Q_PROPERTY(qint64 droppedFrames READ droppedFrames NOTIFY droppedFramesChanged)
  Q_PROPERTY(qint64 decoderDroppedFrames READ decoderDroppedFrames NOTIFY
                 decoderDroppedFramesChanged)
  // Video frames drawn for display since the item was made.
  Q_PROPERTY(qint64 renderedFrames READ renderedFrames NOTIFY renderedFramesChanged)
  // False once no sound output could be opened (a computer without a sound
  // device): the player then goes on without sound rather than failing.
  Q_PROPERTY(bool soundOutput READ soundOutput NOTIFY soundOutputChanged)
  // The screen is being kept from blanking on the player's behalf.
  Q_PROPERTY(bool keepingScreenAwake READ keepingScreenAwake NOTIFY keepingScreenAwakeChanged)

 public:
  explicit MpvPlayer(QQuickItem* parent = nullptr);
  ~MpvPlayer() override;

  // Opens a local file and starts playing it at once, from the start.
  Q_INVOKABLE void open(const QString& path);
  // From the end, playing starts again at the beginning.
  Q_INVOKABLE void play();
  Q_INVOKABLE void pause();
  Q_INVOKABLE void togglePause();
  Q_INVOKABLE void seek(double seconds);
  Q_INVOKABLE void seekRelative(double seconds);
  // Closes the file: playback stops and the picture goes.
  Q_INVOKABLE void stop();

  const QString& source() const { return source_; }
  bool loaded() const { return loaded_; }
  bool playing() const { return playing_; }
  bool paused() const { return paused_; }
  bool ended() const { return ended_; }
  double position() const { return position_; }
  double duration() const { return duration_; }
  bool hasVideo() const { return hasVideo_; }
  double volume() const { return volume_; }
  void setVolume(double volume);
  bool muted() const { return muted_; }
  void setMuted(bool muted);
  double speed() const { return speed_; }
  void setSpeed(double speed);
  const QString& errorString() const { return errorString_; }
  qint64 droppedFrames() const { return droppedFrames_; }
  qint64 decoderDroppedFrames() const { return decoderDroppedFrames_; }
  qint64 renderedFrames() const { return renderedFrames_; }
  bool keepingScreenAwake() const { return screenAwake_.held(); }
  bool soundOutput() const { return soundOutput_; }
  // Video frames the scene graph has taken for display (the benchmark's
  // measure of what reached the screen); readable from any thread.
  qint64 presentedFrames() const { return presentedFrames_.load(std::memory_order_relaxed); }

 signals:
  void sourceChanged();
  void loadedChanged();
  void playingChanged();
  void pausedChanged();
  void endedChanged();
  void positionChanged();
  void durationChanged();
  void hasVideoChanged();
  void volumeChanged();
  void mutedChanged();
  void speedChanged();
  void errorStringChanged();
  void droppedFramesChanged();
  void decoderDroppedFramesChanged();
  void renderedFramesChanged();
  void keepingScreenAwakeChanged();
  void soundOutputChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void handleEvents();
  void handlePropertyChange(std::uint64_t id, const void* property);
  void frameDrawn();
  void updatePlaying();
  void updateTargetSize();
  void command(std::initializer_list<const char*> arguments);
  // No sound output opened: the rest plays on mpv's null output.
  void playWithoutSound();

  mpv_handle* mpv_ = nullptr;
  mpv_render_context* render_ = nullptr;
  std::unique_ptr<VideoFrames> frames_;
  std::uint64_t shownGeneration_ = 0;
  ScreenAwake screenAwake_;

  QString source_;
  bool loaded_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool ended_ = false;
  bool idle_ = true;
  double position_ = 0;
  double duration_ = 0;
  bool hasVideo_ = false;
  double volume_ = 100;
  bool muted_ = false;
  double speed_ = 1;
  QString errorString_;
  bool soundOutput_ = true;
  // A file that ended for want of a sound output was opened again on the
  // null output (once: that output always opens).
  bool reopenedWithoutSound_ = false;
  qint64 droppedFrames_ = 0;
  qint64 decoderDroppedFrames_ = 0;
  qint64 renderedFrames_ = 0;
  std::atomic<qint64> presentedFrames_ = 0;
};

}  // namespace vexalo
