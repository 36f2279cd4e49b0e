// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vexalo {

// The store's queries for the screens, on the UI thread's shared connection.
// They take milliseconds with the schema's indexes, so they run synchronously.
//
// A failed query is logged with its cause and answers an empty result; a
// screen tells the two apart by lastReadFailed, read right after its call:
//   languages = Store.getDownloadedLanguages(text)
//   readFailed = Store.lastReadFailed
class StoreBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Store)
  QML_SINGLETON
  // Whether the latest read (a get… call) failed: a store that could not be
  // read, not an empty one.
  Q_PROPERTY(bool lastReadFailed READ lastReadFailed NOTIFY lastReadFailedChanged)

 public:
  explicit StoreBridge(QObject* parent = nullptr);

  bool lastReadFailed() const { return lastReadFailed_; }

  // (A listing's contents come through its ContentListModel, page by page.)
  Q_INVOKABLE QVariantList getContentAttachments(qlonglong contentId, bool firstOnly = false);
  Q_INVOKABLE QVariantList getContentAuthors(qlonglong contentId);
  Q_INVOKABLE QVariantList getDownloadedLanguages(const QString& search);
  Q_INVOKABLE QVariantList getSyncLanguages(const QString& search);
  Q_INVOKABLE QVariantList getQueuedSyncOperations();
  Q_INVOKABLE QVariantList getAudienceStates();
  Q_INVOKABLE QVariantList getRunningSyncOperation();
  Q_INVOKABLE QVariantList getUpdateEvery();
  Q_INVOKABLE int updateUpdateEvery(const QString& value) const;
  Q_INVOKABLE bool setSyncOperationPaused(qlonglong operationId, bool paused) const;
  Q_INVOKABLE bool keepsAudience(qlonglong languageId, bool isMuslim) const;
  // Whether the queued download went (it had stored nothing yet).
  Q_INVOKABLE bool cancelSyncOperation(qlonglong operationId) const;
  // The new operation's id, or -1 when it could not be stored.
  Q_INVOKABLE qlonglong insertSyncOperation(const QString& abr, qlonglong languageId,
                                            bool isMuslim) const;
  Q_INVOKABLE void startFullVersion() const;

 signals:
  void lastReadFailedChanged();

 private:
  template <typename Fn>
  QVariantList read(const char* what, Fn&& query);
  void setLastReadFailed(bool failed);

  bool lastReadFailed_ = false;
};

}  // namespace vexalo
