// SPDX-License-Identifier: GPL-3.0-or-later
#include "local_sharing_bridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include "engine_bridge.h"
#include "platform/background_priority.h"
#include "share/library_discovery.h"
#include "share/library_probe.h"
#include "share/library_share.h"
#include "share/local_address.h"

namespace vexalo {

// Runs both directions of library sharing from one bridge on the window's thread. setSharing owns
// the server in share_, and startDiscovery owns the search in discovery_; announce joins them and
// does nothing until both are there. What the discovery finds comes back through refreshLibraries,
// which fills the list QML shows. Addresses, typed or remembered, pass through normalizedAddress
// before they reach the probe, the settings or the engine.
LocalSharingBridge::LocalSharingBridge(QObject* parent) : QObject(parent) {
  if (auto* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      // The instance is never deleted, so its members are released here, while the application
      // object still exists.
      discovery_.reset();
      share_.reset();
    });
  // A download completed is a language more to tell the others of.
  connect(&EngineBridge::instance(), &EngineBridge::downloadCompleted, this, [this] { announce(); });
}

// Defined here, where LibraryShare and LibraryDiscovery are complete types, as their unique_ptr
// members need.
LocalSharingBridge::~LocalSharingBridge() = default;

LocalSharingBridge& LocalSharingBridge::instance() {
  static LocalSharingBridge* bridge = new LocalSharingBridge(nullptr);
  return *bridge;
}

LocalSharingBridge* LocalSharingBridge::create(QQmlEngine*, QJSEngine*) {
  // Without this the QML engine would take ownership of the singleton and delete it with itself,
  // while C++ code still reaches it through instance().
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

void LocalSharingBridge::restoreNeighbour() {
  const QString neighbour = normalizedAddress(QSettings().value(kNeighbourKey).toString());
  // An empty result is skipped because useLibrary takes an empty text as a choice: it would store
  // it and tell the engine to use no neighbour.
  if (!neighbour.isEmpty()) useLibrary(neighbour);
}

void LocalSharingBridge::restore() {
  // Discovery comes first, since setSharing ends in announce(), which returns at once without it.
  startDiscovery();
  if (QSettings().value(kShareKey, false).toBool()) setSharing(true);
}

bool LocalSharingBridge::sharing() const { return share_ && share_->running(); }

void LocalSharingBridge::setSharing(bool on) {
  // Stored before the start is tried, so a start that fails leaves the choice on and the next
  // restore() tries again.
  QSettings().setValue(kShareKey, on);
  sharingError_.clear();
  if (!on) {
    share_.reset();
    if (discovery_) discovery_->withdraw();
    emit sharingChanged();
    return;
  }
  if (!sharing()) {
    try {
      LibraryShare::Options options{QDir::currentPath().toStdString(), LibraryShare::kDefaultPort};
      options.name = QSysInfo::machineHostName().toStdString();
      options.version = QCoreApplication::applicationVersion().toStdString();
      options.servingThreadStarted = lowerCurrentThreadPriority;
      options.readerFiles = LibraryShare::defaultReaderFiles(
          QCoreApplication::applicationDirPath().toStdString());
      options.log = readerLog(QDir::currentPath().toStdString());
      auto share = std::make_unique<LibraryShare>(std::move(options));
      share->start();
      // Kept only once start() has returned; when it throws, the new share is dropped and
      // sharing() stays false. The port is then asked of the running share.
      share_ = std::move(share);
      address_ = QStringLiteral("http://%1:%2").arg(QString::fromStdString(localNetworkAddress())).arg(share_->port());
    } catch (const std::exception& e) {
      sharingError_ = QString::fromStdString(e.what());
    }
  }
  // Also reached when sharing was already on, which renews the announcement; after a failed start
  // announce() returns at once.
  announce();
  emit sharingChanged();
}

void LocalSharingBridge::announce() {
  if (!discovery_ || !sharing()) return;
  LibraryAnnouncement announcement;
  announcement.computerName = QSysInfo::machineHostName().toStdString();
  announcement.port = share_->port();
  announcement.version = QCoreApplication::applicationVersion().toStdString();
  try {
    announcement.languages = share_->heldLanguages();
  } catch (const std::exception&) {
    // Announced without its languages: the others still see it, and ask.
  }
  discovery_->announce(announcement);
}

void LocalSharingBridge::startDiscovery() {
  // A second pass would replace the discovery and leave two timers polling.
  if (discovery_) return;
  discovery_ = std::make_unique<LibraryDiscovery>([this](const std::vector<NeighbourLibrary>&) {
    // The list passed in is ignored: the queued call moves to the bridge's thread, and
    // refreshLibraries asks for the current one there. The members are thus touched on one thread
    // only.
    QMetaObject::invokeMethod(this, [this] { refreshLibraries(); }, Qt::QueuedConnection);
  });
  // The daemon's state arrives on the discovery's thread; a look now and
  // then keeps the note about it true.
  auto* poll = new QTimer(this);
  poll->setInterval(2000);
  connect(poll, &QTimer::timeout, this, &LocalSharingBridge::refreshLibraries);
  poll->start();
  refreshLibraries();
}

void LocalSharingBridge::refreshLibraries() {
  // The timer, or a call already queued, can still arrive after the quit handler has released the
  // discovery.
  if (!discovery_) return;
  QVariantList libraries;
  for (const NeighbourLibrary& library : discovery_->libraries()) {
    QStringList languages;
    for (const std::string& abr : library.languages) languages << QString::fromStdString(abr);
    libraries << QVariantMap{{QStringLiteral("name"), QString::fromStdString(library.name)},
                             {QStringLiteral("address"), QString::fromStdString(library.address)},
                             {QStringLiteral("version"), QString::fromStdString(library.version)},
                             {QStringLiteral("languages"), languages}};
  }
  const QString problem = QString::fromStdString(discovery_->unavailableReason());
  // Most polls find nothing new; without this check every one would signal, and QML would rebuild
  // its list every two seconds.
  if (libraries == libraries_ && problem == discoveryProblem_) return;
  libraries_ = libraries;
  discoveryProblem_ = problem;
  emit librariesChanged();
}

QString LocalSharingBridge::normalizedAddress(const QString& typed) {
  QString text = typed.trimmed();
  if (text.isEmpty()) return {};
  // Added before parsing, as QUrl would otherwise take the "host" of "host:9000" for a scheme.
  if (!text.contains(QStringLiteral("://"))) text.prepend(QStringLiteral("http://"));
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QStringLiteral("http") || url.host().isEmpty() ||
      !url.userInfo().isEmpty() || !url.query().isEmpty() || !url.fragment().isEmpty() ||
      (!url.path().isEmpty() && url.path() != QStringLiteral("/")))
    return {};
  const int port = url.port(LibraryShare::kDefaultPort);
  if (port <= 0 || port > 65535) return {};
  // QUrl gives an IPv6 host without its brackets; they are put back so that its colons stay apart
  // from the port's.
  const QString host = url.host().contains(':') ? '[' + url.host() + ']' : url.host();
  return QStringLiteral("http://%1:%2").arg(host).arg(port);
}

QString LocalSharingBridge::addressProblem(const QString& typed) {
  if (!normalizedAddress(typed).isEmpty()) return {};
  QString text = typed.trimmed();
  if (text.contains(QRegularExpression(QStringLiteral("\\s")))) return QStringLiteral("space");
  const int scheme = text.indexOf(QStringLiteral("://"));
  if (scheme >= 0) {
    if (text.left(scheme).compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0) return QStringLiteral("scheme");
    text = text.mid(scheme + 3);
  }
  const int authorityEnd = text.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
  const QString authority = authorityEnd < 0 ? text : text.left(authorityEnd);
  const QString rest = authorityEnd < 0 ? QString() : text.mid(authorityEnd);
  if (!rest.isEmpty() && rest != QStringLiteral("/")) return QStringLiteral("path");
  if (authority.contains('@')) return QStringLiteral("other");
  // The port follows the last colon, after an IPv6 address's brackets.
  const int colon = authority.lastIndexOf(':');
  // In "[fe80::1]" the last colon is at 6 and the bracket at 8, so there is no port to check;
  // without brackets lastIndexOf gives -1 and any colon counts.
  if (colon >= 0 && colon > authority.lastIndexOf(']')) {
    bool number = false;
    const int port = authority.mid(colon + 1).toInt(&number);
    if (!number || port <= 0 || port > 65535) return QStringLiteral("port");
  }
  return QStringLiteral("other");
}

void LocalSharingBridge::checkLibrary(const QString& address) {
  const QString normalized = normalizedAddress(address);
  if (normalized.isEmpty()) {
    // Emitted before checkLibrary returns, unlike the other answers, so a caller must be ready for
    // it beforehand. The address goes back as it was given, which lets the caller match answer to
    // question.
    emit libraryChecked(address, QStringLiteral("noAnswer"), {}, {});
    return;
  }
  // The bridge lives as long as the program; the pool waits for the look
  // at its end, which its limits keep to seconds.
  QThreadPool::globalInstance()->start([this, address, normalized] {
    const LibraryProbe probe = probeLibrary(normalized.toStdString());
    QString outcome = QStringLiteral("found");
    if (probe.outcome == LibraryProbe::Outcome::noAnswer) outcome = QStringLiteral("noAnswer");
    if (probe.outcome == LibraryProbe::Outcome::notALibrary) outcome = QStringLiteral("notALibrary");
    QStringList languages;
    for (const std::string& abr : probe.about.languages) languages << QString::fromStdString(abr);
    const QString name = QString::fromStdString(probe.about.name);
    // The probe ran on a pool thread; the signal is emitted on the bridge's own.
    QMetaObject::invokeMethod(
        this, [this, address, outcome, name, languages] { emit libraryChecked(address, outcome, name, languages); },
        Qt::QueuedConnection);
  });
}

bool LocalSharingBridge::useLibrary(const QString& address) {
  const QString normalized = normalizedAddress(address);
  // Blank text passes, as the wish for no neighbour; other text that yields no address is refused
  // before anything is stored.
  if (!address.trimmed().isEmpty() && normalized.isEmpty()) return false;
  QSettings().setValue(kNeighbourKey, normalized);
  if (normalized != neighbour_) {
    neighbour_ = normalized;
    emit neighbourChanged();
  }
  // Told even when the address is unchanged; only the signal depends on a change.
  EngineBridge::instance().setNeighbour(normalized);
  return true;
}

}  // namespace vexalo
