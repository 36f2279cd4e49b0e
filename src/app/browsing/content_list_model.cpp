// SPDX-License-Identifier: GPL-3.0-or-later
#include "content_list_model.h"

#include "bridges/store_failure.h"
#include "database/db_api.h"
#include "row_conversion.h"

namespace vexalo {

// Holds a listing's contents for a QML view and grows page by page. fetchPage does the work: it
// queries one page, replaces or extends rows_, and then updates the count and lastPage. The caller
// chooses the page number and when to reset; the model does not track which pages it holds.
ContentListModel::ContentListModel(QObject* parent) : QAbstractListModel(parent) {}

int ContentListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a row has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ContentListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size() || role != ContentRole) return {};
  return rows_.at(index.row());
}

QHash<int, QByteArray> ContentListModel::roleNames() const { return {{ContentRole, "content"}}; }

QVariantMap ContentListModel::get(int row) const {
  // An out-of-range row, such as a view's index of -1, gives an empty map.
  if (row < 0 || row >= rows_.size()) return {};
  return rows_.at(row).toMap();
}

bool ContentListModel::fetchPage(int audience, qlonglong languageId, int page,
                                 const QString& search, bool reset) {
  ContentPage result;
  try {
    result = API::getContents(API::shared(),
                              audience == ContentTypesForQml::Muslim ? ContentTypes::muslim
                                                                     : ContentTypes::nonMuslim,
                              languageId, page, search.toStdString());
  } catch (const std::exception& e) {
    logReadFailure("getContents", e);
    setReadFailed(true);
    // The rows and lastPage stay as they were, so the same page can be asked for again.
    return false;
  }
  setReadFailed(false);
  const QVariantList pageRows = toVariantList(result.data);
  const int countBefore = rowCount();
  if (reset) {
    beginResetModel();
    rows_ = pageRows;
    endResetModel();
  } else if (!pageRows.isEmpty()) {
    // The last index is inclusive: 20 rows added to 40 are 40 to 59. An empty page is kept out
    // above, as its last index would fall below its first.
    beginInsertRows(QModelIndex(), countBefore, countBefore + static_cast<int>(pageRows.size()) - 1);
    rows_.append(pageRows);
    endInsertRows();
  }
  // A reset that swaps 20 rows for 20 others changes no count and sends no signal here.
  if (rowCount() != countBefore) emit countChanged();
  setLastPage(result.lastPage);
  return true;
}

void ContentListModel::setReadFailed(bool value) {
  if (readFailed_ == value) return;
  readFailed_ = value;
  emit readFailedChanged();
}

void ContentListModel::setLastPage(bool value) {
  if (lastPage_ == value) return;
  lastPage_ = value;
  emit lastPageChanged();
}

}  // namespace vexalo
