#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vexalo {

// The store's queries for the screens, on the UI thread's shared connection.
// They take milliseconds with the schema's indexes, so they run synchronously.
class StoreBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Store)
  QML_SINGLETON

 public:
  explicit StoreBridge(QObject* parent = nullptr);

  // (A listing's contents come through its ContentListModel, page by page.)
  Q_INVOKABLE QVariantList getContentAttachments(qlonglong contentId, bool firstOnly = false) const;
  Q_INVOKABLE QVariantList getContentAuthors(qlonglong contentId) const;
  Q_INVOKABLE QVariantList getDownloadedLanguages(const QString& search) const;
  Q_INVOKABLE QVariantList getSyncLanguages(const QString& search) const;
  Q_INVOKABLE QVariantList getQueuedSyncOperations() const;
  Q_INVOKABLE QVariantList getRunningSyncOperation() const;
  Q_INVOKABLE QVariantList getUpdateEvery() const;
  Q_INVOKABLE int updateUpdateEvery(const QString& value) const;
  // The new operation's id, or -1 when it could not be stored.
  Q_INVOKABLE qlonglong insertSyncOperation(const QString& abr, qlonglong languageId,
                                            bool isMuslim) const;
  Q_INVOKABLE void startFullVersion() const;
};

}  // namespace vexalo
