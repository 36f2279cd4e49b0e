// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_conversion.h"

#include <QString>

namespace vexalo {

// Converts database values for QML, each function building on the one before: value, row, list of
// rows.
QVariant toVariant(const Value& value) {
  // An invalid QVariant reaches QML as undefined.
  if (value.isNull()) return QVariant();
  if (value.isInt()) return QVariant::fromValue<qlonglong>(value.asInt());
  if (value.isReal()) return QVariant(value.asReal());
  // Text is what remains, so a new kind of value needs its own test above.
  return QVariant(QString::fromStdString(value.asText()));
}

QVariantMap toVariantMap(const Row& row) {
  QVariantMap map;
  for (const auto& [column, value] : row.columns())
    map.insert(QString::fromStdString(column), toVariant(value));
  return map;
}

QVariantList toVariantList(const Rows& rows) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(rows.size()));
  for (const Row& row : rows) list.append(toVariantMap(row));
  return list;
}

}  // namespace vexalo
