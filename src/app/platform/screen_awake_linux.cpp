// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <memory>
#include <optional>

#include "screen_awake.h"

namespace vexalo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

void sendUnInhibit(uint cookie) {
  auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                QStringLiteral("UnInhibit"));
  message << cookie;
  // Fire and forget: there is nothing to do if the desktop has gone.
  QDBusConnection::sessionBus().asyncCall(message);
}

}  // namespace

// The desktop's screensaver inhibit interface. Every call is asynchronous:
// the UI thread never waits on the bus, and a desktop that does not answer
// costs nothing. The cookie arrives later than hold() returns, so the state
// is shared with the reply handler, which may outlive the player.
struct ScreenAwake::Platform {
  struct State {
    bool wanted = false;
    bool requestInFlight = false;
    std::optional<uint> cookie;
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  void ask(const QString& reason) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                  QStringLiteral("Inhibit"));
    message << QCoreApplication::applicationName() << reason;
    state->requestInFlight = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [shared = state](QDBusPendingCallWatcher* call) {
                       call->deleteLater();
                       shared->requestInFlight = false;
                       QDBusPendingReply<uint> reply = *call;
                       if (reply.isError()) return;
                       // Released (or destroyed) while the bus was answering.
                       if (!shared->wanted) {
                         sendUnInhibit(reply.value());
                         return;
                       }
                       shared->cookie = reply.value();
                     });
  }

  void giveBack() {
    state->wanted = false;
    if (state->cookie) {
      sendUnInhibit(*state->cookie);
      state->cookie.reset();
    }
  }
};

ScreenAwake::ScreenAwake() : platform_(std::make_unique<Platform>()) {}

ScreenAwake::~ScreenAwake() { release(); }

void ScreenAwake::hold(const QString& reason) {
  if (held_) return;
  held_ = true;
  auto& state = *platform_->state;
  state.wanted = true;
  if (!state.cookie && !state.requestInFlight) platform_->ask(reason);
}

void ScreenAwake::release() {
  if (!held_) return;
  held_ = false;
  platform_->giveBack();
}

}  // namespace vexalo
