// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "listing_types.h"

namespace vexalo {

// The contents a listing has loaded so far, in display order. A page is
// appended without touching the rows already shown, so the views keep the
// cards they built; a new search replaces the rows as a whole.
//
//   ContentListModel { id: items }
//   items.fetchPage(ContentTypes.Muslim, language.id, pageNumber, searchText, reset)
class ContentListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
  Q_PROPERTY(bool lastPage READ lastPage NOTIFY lastPageChanged)
  // The latest fetchPage could not read the store (logged with its cause).
  Q_PROPERTY(bool readFailed READ readFailed NOTIFY readFailedChanged)

 public:
  enum Roles { ContentRole = Qt::UserRole + 1 };

  explicit ContentListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  bool lastPage() const { return lastPage_; }
  bool readFailed() const { return readFailed_; }

  // Reads page `page` of the listing's query and appends its rows, or with
  // `reset` replaces the rows by them; `lastPage` takes the page's value.
  // False when the store could not be read: the rows and `lastPage` then
  // stay as they were, and `readFailed` is set until a read succeeds.
  Q_INVOKABLE bool fetchPage(int audience, qlonglong languageId, int page, const QString& search,
                             bool reset);
  // The content row at `row` (a map from column name to value), or an empty
  // map outside the rows.
  Q_INVOKABLE QVariantMap get(int row) const;

 signals:
  void countChanged();
  void lastPageChanged();
  void readFailedChanged();

 private:
  void setLastPage(bool value);
  void setReadFailed(bool value);

  QVariantList rows_;
  bool lastPage_ = false;
  bool readFailed_ = false;
};

}  // namespace vexalo
