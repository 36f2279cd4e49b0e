#include "store_bridge.h"

#include <QDebug>

#include "database/db_api.h"
#include "row_conversion.h"

namespace vexalo {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// A failed query shows as an empty result and a console line: the screens
// have nothing better to show for a store that cannot be read.
template <typename Fn>
auto guarded(const char* what, Fn&& fn, decltype(fn()) fallback) -> decltype(fn()) {
  try {
    return fn();
  } catch (const std::exception& e) {
    qWarning("%s failed: %s", what, e.what());
    return fallback;
  }
}

}  // namespace

StoreBridge::StoreBridge(QObject* parent) : QObject(parent) {}

QVariantList StoreBridge::getContentAttachments(qlonglong contentId, bool firstOnly) const {
  return guarded("getContentAttachments", [&] {
    return toVariantList(API::getContentAttachments(API::shared(), contentId, firstOnly));
  }, {});
}

QVariantList StoreBridge::getContentAuthors(qlonglong contentId) const {
  return guarded("getContentAuthors", [&] {
    return toVariantList(API::getContentAuthors(API::shared(), contentId));
  }, {});
}

QVariantList StoreBridge::getDownloadedLanguages(const QString& search) const {
  return guarded("getDownloadedLanguages", [&] {
    return toVariantList(API::getDownloadedLanguages(API::shared(), utf8(search)));
  }, {});
}

QVariantList StoreBridge::getSyncLanguages(const QString& search) const {
  return guarded("getSyncLanguages", [&] {
    return toVariantList(API::getSyncLanguages(API::shared(), utf8(search)));
  }, {});
}

QVariantList StoreBridge::getQueuedSyncOperations() const {
  return guarded("getQueuedSyncOperations", [&] {
    return toVariantList(API::getQueuedSyncOperations(API::shared()));
  }, {});
}

QVariantList StoreBridge::getRunningSyncOperation() const {
  return guarded("getRunningSyncOperation", [&] {
    return toVariantList(API::getRunningSyncOperation(API::shared()));
  }, {});
}

QVariantList StoreBridge::getUpdateEvery() const {
  return guarded("getUpdateEvery", [&] {
    return toVariantList(API::getUpdateEvery(API::shared()));
  }, {});
}

int StoreBridge::updateUpdateEvery(const QString& value) const {
  return guarded("updateUpdateEvery", [&] {
    return API::updateUpdateEvery(API::shared(), utf8(value));
  }, -1);
}

qlonglong StoreBridge::insertSyncOperation(const QString& abr, qlonglong languageId,
                                           bool isMuslim) const {
  return guarded("insertSyncOperation", [&] {
    return static_cast<qlonglong>(
        API::insertSyncOperation(API::shared(), utf8(abr), languageId, isMuslim));
  }, qlonglong(-1));
}

void StoreBridge::startFullVersion() const {
  guarded("startFullVersion", [&] {
    API::startFullVersion(API::shared());
    return 0;
  }, 0);
}

}  // namespace vexalo
