// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpv_player.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSet>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <algorithm>
#include <vector>

#include "video_frames.h"

namespace vexalo {

Q_LOGGING_CATEGORY(lcMedia, "vexalo.media")

namespace {

// The properties observed, by reply id.
enum Observed : std::uint64_t {
  kTimePos = 1,
  kDuration,
  kPause,
  kEofReached,
  kIdleActive,
  kVoConfigured,
  kVolume,
  kMute,
  kSpeed,
  kFrameDrops,
  kDecoderFrameDrops,
};

struct Observation {
  Observed id;
  const char* name;
  mpv_format format;
};

constexpr Observation kObservations[] = {
    {kTimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {kDuration, "duration", MPV_FORMAT_DOUBLE},
    {kPause, "pause", MPV_FORMAT_FLAG},
    {kEofReached, "eof-reached", MPV_FORMAT_FLAG},
    {kIdleActive, "idle-active", MPV_FORMAT_FLAG},
    {kVoConfigured, "vo-configured", MPV_FORMAT_FLAG},
    {kVolume, "volume", MPV_FORMAT_DOUBLE},
    {kMute, "mute", MPV_FORMAT_FLAG},
    {kSpeed, "speed", MPV_FORMAT_DOUBLE},
    {kFrameDrops, "frame-drop-count", MPV_FORMAT_INT64},
    {kDecoderFrameDrops, "decoder-frame-drop-count", MPV_FORMAT_INT64},
};

// What the core does by default that a player inside a page must not: read
// the user's mpv configuration and scripts, open its own window or terminal,
// bind keys, draw its own on-screen controls, fetch anything from the
// network, or show an MP3's cover picture (an MP3 plays over the black box).
// keep-open holds the last frame at the end instead of unloading the file.
constexpr std::pair<const char*, const char*> kOptions[] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"osd-level", "0"},
    {"vo", "libmpv"},
    {"hwdec", "no"},
    {"audio-display", "no"},
    {"keep-open", "yes"},
    {"idle", "yes"},
};

double doubleOf(const mpv_event_property& property, double fallback = 0) {
  return property.format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(property.data)
                                              : fallback;
}

bool flagOf(const mpv_event_property& property, bool fallback = false) {
  return property.format == MPV_FORMAT_FLAG ? *static_cast<const int*>(property.data) != 0
                                            : fallback;
}

qint64 integerOf(const mpv_event_property& property) {
  return property.format == MPV_FORMAT_INT64 ? *static_cast<const std::int64_t*>(property.data)
                                             : 0;
}

template <typename T>
bool assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

// The scene graph node of the picture; it owns the texture of the frame it
// shows and frees it once the next one is in place.
class VideoNode : public QSGSimpleTextureNode {
 public:
  void show(std::unique_ptr<QSGTexture> texture) {
    setTexture(texture.get());
    texture_ = std::move(texture);
  }

 private:
  std::unique_ptr<QSGTexture> texture_;
};

}  // namespace

MpvPlayer::MpvPlayer(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
  mpv_ = mpv_create();
  if (!mpv_) {
    errorString_ = QStringLiteral("The media player could not start.");
    qCWarning(lcMedia) << "mpv_create failed";
    return;
  }
  for (const auto& [name, value] : kOptions) mpv_set_option_string(mpv_, name, value);
  // Only the options that tests and measurements need: the environment must
  // not undo the ones above (scripts, configuration files, the network).
  // (ao-pcm-file: an output that cannot open, as on a computer without a
  // sound device.)
  static const QSet<QByteArray> kAdjustable = {"ao", "ao-pcm-file", "volume", "vd-lavc-threads"};
  const QString extra = qEnvironmentVariable("VEXALO_MPV_OPTIONS");
  for (const QString& pair : extra.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QByteArray name = pair.section(QLatin1Char('='), 0, 0).trimmed().toUtf8();
    const QByteArray value = pair.section(QLatin1Char('='), 1).trimmed().toUtf8();
    if (!kAdjustable.contains(name)) {
      qCWarning(lcMedia) << "ignored mpv option" << name;
      continue;
    }
    if (mpv_set_option_string(mpv_, name.constData(), value.constData()) < 0)
      qCWarning(lcMedia) << "mpv does not take the option" << pair;
  }
  if (mpv_initialize(mpv_) < 0) {
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
    errorString_ = QStringLiteral("The media player could not start.");
    qCWarning(lcMedia) << "mpv_initialize failed";
    return;
  }
  mpv_request_log_messages(mpv_, "warn");
  for (const auto& observation : kObservations)
    mpv_observe_property(mpv_, observation.id, observation.name, observation.format);

  // The render context must exist before a file opens, or the video output
  // fails to start.
  char apiType[] = MPV_RENDER_API_TYPE_SW;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, apiType},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  if (mpv_render_context_create(&render_, mpv_, params) < 0) {
    render_ = nullptr;
    qCWarning(lcMedia) << "no software render context: video will not show";
  } else {
    frames_ = std::make_unique<VideoFrames>(render_, [this] {
      QMetaObject::invokeMethod(this, &MpvPlayer::frameDrawn, Qt::QueuedConnection);
    });
    mpv_render_context_set_update_callback(
        render_, [](void* frames) { static_cast<VideoFrames*>(frames)->requestUpdate(); },
        frames_.get());
  }
  mpv_set_wakeup_callback(
      mpv_,
      [](void* player) {
        QMetaObject::invokeMethod(static_cast<MpvPlayer*>(player), &MpvPlayer::handleEvents,
                                  Qt::QueuedConnection);
      },
      this);
}

MpvPlayer::~MpvPlayer() {
  if (mpv_) mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
  if (render_) mpv_render_context_set_update_callback(render_, nullptr, nullptr);
  // The drawing thread uses the render context, which must go before the core.
  frames_.reset();
  if (render_) mpv_render_context_free(render_);
  if (mpv_) mpv_terminate_destroy(mpv_);
}

void MpvPlayer::command(std::initializer_list<const char*> arguments) {
  if (!mpv_) return;
  std::vector<const char*> list(arguments);
  list.push_back(nullptr);
  mpv_command_async(mpv_, 0, list.data());
}

void MpvPlayer::open(const QString& path) {
  if (!mpv_ || path.isEmpty()) return;
  // Absolute, so that mpv never reads a name as a protocol or an option.
  const QString file = QFileInfo(path).absoluteFilePath();
  if (assign(source_, file)) emit sourceChanged();
  if (assign(errorString_, QString())) emit errorStringChanged();
  int no = 0;
  mpv_set_property_async(mpv_, 0, "pause", MPV_FORMAT_FLAG, &no);
  const QByteArray encoded = QFile::encodeName(file);
  command({"loadfile", encoded.constData(), "replace"});
}

void MpvPlayer::play() {
  if (!mpv_) return;
  if (ended_) command({"seek", "0", "absolute"});
  int no = 0;
  mpv_set_property_async(mpv_, 0, "pause", MPV_FORMAT_FLAG, &no);
}

void MpvPlayer::pause() {
  if (!mpv_) return;
  int yes = 1;
  mpv_set_property_async(mpv_, 0, "pause", MPV_FORMAT_FLAG, &yes);
}

void MpvPlayer::togglePause() {
  if (playing_)
    pause();
  else
    play();
}

void MpvPlayer::seek(double seconds) {
  if (!loaded_) return;
  const QByteArray target = QByteArray::number(std::max(0.0, seconds), 'f', 3);
  command({"seek", target.constData(), "absolute+exact"});
}

void MpvPlayer::seekRelative(double seconds) {
  if (!loaded_) return;
  // Exact, not to the nearest key frame: "5 seconds on" means 5 seconds,
  // whatever the file's key frame spacing.
  const QByteArray offset = QByteArray::number(seconds, 'f', 3);
  command({"seek", offset.constData(), "relative+exact"});
}

void MpvPlayer::stop() { command({"stop"}); }

void MpvPlayer::setVolume(double volume) {
  volume = std::clamp(volume, 0.0, 100.0);
  if (!assign(volume_, volume)) return;
  emit volumeChanged();
  if (mpv_) mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &volume);
}

void MpvPlayer::setMuted(bool muted) {
  if (!assign(muted_, muted)) return;
  emit mutedChanged();
  int flag = muted ? 1 : 0;
  if (mpv_) mpv_set_property_async(mpv_, 0, "mute", MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::setSpeed(double speed) {
  speed = std::clamp(speed, 0.25, 4.0);
  if (!assign(speed_, speed)) return;
  emit speedChanged();
  if (mpv_) mpv_set_property_async(mpv_, 0, "speed", MPV_FORMAT_DOUBLE, &speed);
}

void MpvPlayer::handleEvents() {
  while (mpv_) {
    mpv_event* event = mpv_wait_event(mpv_, 0);
    switch (event->event_id) {
      case MPV_EVENT_NONE:
        updatePlaying();
        return;
      case MPV_EVENT_PROPERTY_CHANGE:
        handlePropertyChange(event->reply_userdata, event->data);
        break;
      case MPV_EVENT_START_FILE:
        if (assign(errorString_, QString())) emit errorStringChanged();
        break;
      case MPV_EVENT_FILE_LOADED:
        if (assign(loaded_, true)) emit loadedChanged();
        break;
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event->data);
        // A file of sound alone ends at once when no output opens: it is
        // opened again on the null output.
        if (end->reason == MPV_END_FILE_REASON_ERROR && end->error == MPV_ERROR_AO_INIT_FAILED &&
            !reopenedWithoutSound_ && !source_.isEmpty()) {
          reopenedWithoutSound_ = true;
          if (soundOutput_) playWithoutSound();
          const QByteArray encoded = QFile::encodeName(source_);
          command({"loadfile", encoded.constData(), "replace"});
          break;
        }
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
          errorString_ = QString::fromUtf8(mpv_error_string(end->error));
          emit errorStringChanged();
          qCWarning(lcMedia) << "cannot play" << source_ << ":" << errorString_;
        }
        if (frames_) frames_->clear();
        if (assign(loaded_, false)) emit loadedChanged();
        if (assign(position_, 0.0)) emit positionChanged();
        update();
        break;
      }
      case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<const mpv_event_log_message*>(event->data);
        qCWarning(lcMedia).noquote() << message->prefix << ":" << QByteArray(message->text).trimmed();
        // A file with a picture plays on without its sound; this line is all
        // mpv says of it ("Could not open/initialize audio device -> no
        // sound.").
        if (soundOutput_ && qstrcmp(message->prefix, "cplayer") == 0 &&
            QByteArray(message->text).contains("audio device"))
          playWithoutSound();
        break;
      }
      default:
        break;
    }
  }
}

void MpvPlayer::handlePropertyChange(std::uint64_t id, const void* data) {
  const auto& property = *static_cast<const mpv_event_property*>(data);
  switch (static_cast<Observed>(id)) {
    case kTimePos:
      if (assign(position_, std::max(0.0, doubleOf(property)))) emit positionChanged();
      break;
    case kDuration:
      if (assign(duration_, doubleOf(property))) emit durationChanged();
      break;
    case kPause:
      if (assign(paused_, flagOf(property))) emit pausedChanged();
      break;
    case kEofReached:
      if (assign(ended_, flagOf(property))) emit endedChanged();
      break;
    case kIdleActive:
      idle_ = flagOf(property, true);
      break;
    case kVoConfigured:
      if (assign(hasVideo_, flagOf(property))) {
        emit hasVideoChanged();
        update();
      }
      break;
    case kVolume:
      if (assign(volume_, doubleOf(property, volume_))) emit volumeChanged();
      break;
    case kMute:
      if (assign(muted_, flagOf(property, muted_))) emit mutedChanged();
      break;
    case kSpeed:
      if (assign(speed_, doubleOf(property, speed_))) emit speedChanged();
      break;
    case kFrameDrops:
      if (assign(droppedFrames_, integerOf(property))) emit droppedFramesChanged();
      break;
    case kDecoderFrameDrops:
      if (assign(decoderDroppedFrames_, integerOf(property))) emit decoderDroppedFramesChanged();
      break;
  }
}

void MpvPlayer::playWithoutSound() {
  soundOutput_ = false;
  emit soundOutputChanged();
  // For this file and every later one of this player: probing the missing
  // device again would fail again.
  mpv_set_property_string(mpv_, "ao", "null");
}

void MpvPlayer::updatePlaying() {
  if (!assign(playing_, loaded_ && !idle_ && !paused_ && !ended_)) return;
  emit playingChanged();
  const bool wasHeld = screenAwake_.held();
  if (playing_)
    screenAwake_.hold(QStringLiteral("Playing media"));
  else
    screenAwake_.release();
  if (wasHeld != screenAwake_.held()) emit keepingScreenAwakeChanged();
}

void MpvPlayer::frameDrawn() {
  ++renderedFrames_;
  emit renderedFramesChanged();
  update();
}

void MpvPlayer::updateTargetSize() {
  if (!frames_) return;
  if (!window() || !isVisible()) {
    frames_->setTargetSize({});
    return;
  }
  const qreal ratio = window()->effectiveDevicePixelRatio();
  frames_->setTargetSize(QSize(qRound(width() * ratio), qRound(height() * ratio)));
}

void MpvPlayer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) {
    updateTargetSize();
    update();
  }
}

void MpvPlayer::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange || change == ItemVisibleHasChanged ||
      change == ItemDevicePixelRatioHasChanged)
    updateTargetSize();
}

QSGNode* MpvPlayer::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
  auto* node = static_cast<VideoNode*>(oldNode);
  if (!frames_ || !hasVideo_) {
    delete node;
    return nullptr;
  }
  // A new node (after a window change) needs the current picture, seen or not.
  const QImage frame = frames_->takeFrame(&shownGeneration_, node == nullptr);
  if (!frame.isNull()) {
    std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(frame));
    if (!node) {
      node = new VideoNode;
      node->setFiltering(QSGTexture::Linear);
    }
    node->show(std::move(texture));
    presentedFrames_.fetch_add(1, std::memory_order_relaxed);
  }
  if (!node) return nullptr;
  // mpv drew the picture fitted into the whole item, black bars included.
  node->setRect(boundingRect());
  return node;
}

}  // namespace vexalo
