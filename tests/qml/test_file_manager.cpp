// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_file_manager.h"

#include <QDesktopServices>

namespace vexalo::testing {

namespace {
// Records what the program asks a file manager to show, through two ways in: D-Bus calls to the
// scriptable slots, and "file" addresses that QDesktopServices passes to openUrl(). The
// constructor opens both ways and the destructor closes them. Whatever arrives is appended to one
// of two lists, and changed() then lets QML bindings read them again.
const QString kConnectionName = QStringLiteral("vexalo-test-file-manager");
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
}  // namespace

TestFileManager::TestFileManager(QObject* parent)
    : QObject(parent),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)) {
  QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
  // The object is exported before the name is claimed, so a caller that finds the service also
  // finds its path. Only the Q_SCRIPTABLE slots are reachable over the bus.
  if (bus_.isConnected() && bus_.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots))
    setAnswering(true);
}

TestFileManager::~TestFileManager() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  if (bus_.isConnected()) {
    bus_.unregisterService(kService);
    bus_.unregisterObject(kPath);
  }
  QDBusConnection::disconnectFromBus(kConnectionName);
}

bool TestFileManager::setAnswering(bool answering) {
  if (!bus_.isConnected()) return false;
  const bool done = answering ? bus_.registerService(kService) : bus_.unregisterService(kService);
  // A refused request leaves the old state in place.
  if (done) answering_ = answering;
  emit changed();
  return done;
}

void TestFileManager::clear() {
  shownItems_.clear();
  openedUrls_.clear();
  emit changed();
}

QString TestFileManager::localPath(const QString& uri) const {
  const QUrl url(uri, QUrl::StrictMode);
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

void TestFileManager::ShowItems(const QStringList& uris, const QString&) {
  shownItems_ += uris;
  emit changed();
}

// Not what the program asks for: recorded as such, so a test would see it.
void TestFileManager::ShowFolders(const QStringList& uris, const QString&) {
  for (const QString& uri : uris) shownItems_ += QStringLiteral("folder:") + uri;
  emit changed();
}

void TestFileManager::ShowItemProperties(const QStringList& uris, const QString&) {
  for (const QString& uri : uris) shownItems_ += QStringLiteral("properties:") + uri;
  emit changed();
}

void TestFileManager::openUrl(const QUrl& url) {
  openedUrls_ += url.toString(QUrl::FullyEncoded);
  emit changed();
}

}  // namespace vexalo::testing
