// SPDX-License-Identifier: GPL-3.0-or-later
#include "store_bridge.h"

#include "bridges/store_failure.h"
#include "database/db_api.h"
#include "row_conversion.h"

namespace vexalo {

namespace {

// Runs the store's queries for QML and keeps their exceptions from reaching it. The get calls go
// through read(), which converts the rows and records success or failure in lastReadFailed_. The
// other calls go through guarded(), which logs a failure and answers a fallback, leaving that flag
// alone. API::shared() is called inside each lambda, so an exception from it is handled like one
// from the query.
std::string utf8(const QString& text) { return text.toStdString(); }

// A failed write answers `fallback`, which its callers check.
template <typename Fn>
auto guarded(const char* what, Fn&& fn, decltype(fn()) fallback) -> decltype(fn()) {
  try {
    // The fallback has the type fn returns, so both paths answer alike.
    return fn();
  } catch (const std::exception& e) {
    logStoreFailure(std::string("The library could not be written: ") + what, e);
    return fallback;
  }
}

}  // namespace

StoreBridge::StoreBridge(QObject* parent) : QObject(parent) {}

template <typename Fn>
QVariantList StoreBridge::read(const char* what, Fn&& query) {
  try {
    // Converted inside the try and before the flag is cleared, so a failure in the conversion also
    // counts as a failed read.
    QVariantList rows = toVariantList(query());
    setLastReadFailed(false);
    return rows;
  } catch (const std::exception& e) {
    logReadFailure(what, e);
    // Set before the empty list is returned, so the caller can tell it from a store with no rows
    // as soon as the call ends.
    setLastReadFailed(true);
    return {};
  }
}

void StoreBridge::setLastReadFailed(bool failed) {
  // Signals on a change only; a run of good reads stays silent.
  if (lastReadFailed_ == failed) return;
  lastReadFailed_ = failed;
  emit lastReadFailedChanged();
}

QVariantList StoreBridge::getContentAttachments(qlonglong contentId, bool firstOnly) {
  return read("getContentAttachments", [&] {
    return API::getContentAttachments(API::shared(), contentId, firstOnly);
  });
}

QVariantList StoreBridge::getContentAuthors(qlonglong contentId) {
  return read("getContentAuthors", [&] { return API::getContentAuthors(API::shared(), contentId); });
}

QVariantList StoreBridge::getDownloadedLanguages(const QString& search) {
  return read("getDownloadedLanguages", [&] {
    return API::getDownloadedLanguages(API::shared(), utf8(search));
  });
}

QVariantList StoreBridge::getSyncLanguages(const QString& search) {
  return read("getSyncLanguages", [&] { return API::getSyncLanguages(API::shared(), utf8(search)); });
}

QVariantList StoreBridge::getQueuedSyncOperations() {
  return read("getQueuedSyncOperations", [&] { return API::getQueuedSyncOperations(API::shared()); });
}

QVariantList StoreBridge::getAudienceStates() {
  return read("getAudienceStates", [&] { return API::getAudienceStates(API::shared()); });
}

QVariantList StoreBridge::getRunningSyncOperation() {
  return read("getRunningSyncOperation", [&] { return API::getRunningSyncOperation(API::shared()); });
}

QVariantList StoreBridge::getUpdateEvery() {
  return read("getUpdateEvery", [&] { return API::getUpdateEvery(API::shared()); });
}

int StoreBridge::updateUpdateEvery(const QString& value) const {
  return guarded("updateUpdateEvery", [&] {
    // Here -1 stands for a failed write.
    return API::updateUpdateEvery(API::shared(), utf8(value));
  }, -1);
}

bool StoreBridge::setSyncOperationPaused(qlonglong operationId, bool paused) const {
  return guarded("setSyncOperationPaused", [&] {
    return API::setSyncOperationPaused(API::shared(), operationId, paused);
  }, false);
}

bool StoreBridge::keepsAudience(qlonglong languageId, bool isMuslim) const {
  // False can mean "no" or a failed query; only the log tells which, as lastReadFailed does not
  // follow this call.
  return guarded("keepsAudience",
                 [&] { return API::keepsAudience(API::shared(), languageId, isMuslim); }, false);
}

bool StoreBridge::cancelSyncOperation(qlonglong operationId) const {
  return guarded("cancelSyncOperation",
                 [&] { return API::cancelSyncOperation(API::shared(), operationId); }, false);
}

qlonglong StoreBridge::insertSyncOperation(const QString& abr, qlonglong languageId,
                                           bool isMuslim) const {
  return guarded("insertSyncOperation", [&] {
    // The cast settles the lambda's return type, and with it the type of the fallback -1.
    return static_cast<qlonglong>(
        API::insertSyncOperation(API::shared(), utf8(abr), languageId, isMuslim));
  }, qlonglong(-1));
}

void StoreBridge::startFullVersion() const {
  guarded("startFullVersion", [&] {
    API::startFullVersion(API::shared());
    // guarded() needs a value to return, as its fallback parameter cannot be void; this 0 is
    // discarded.
    return 0;
  }, 0);
}

}  // namespace vexalo
